// Whole-file access inside one data folder. Names often come as "/Name.ext" (made
// to be appended to the folder path), so one leading '/' is accepted and dropped;
// anything that could leave the folder is refused.
// Nothing here logs: failures come back as values, with a message in `error` when
// the caller passes one, and the caller decides what to log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Files larger than this are refused by ReadFile; no file the game keeps comes near.
inline constexpr std::size_t kMaxReadFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxFileNameBytes = 200;
// WriteFileAtomic writes "<name>.partial" first; names ending so are refused, or a
// write of "x" would replace a file the game keeps as "x.partial".
inline constexpr std::string_view kTemporarySuffix = ".partial";

// True for a plain file name, optionally with one leading '/'. Refuses empty names,
// ".", "..", any other '/', '\\', NUL, "..", names over kMaxFileNameBytes and
// names ending in kTemporarySuffix.
bool IsSafeFileName(std::string_view name);

// The name inside the folder (leading '/' dropped), or nothing for an unsafe name.
std::optional<std::string> SafeFileName(std::string_view name);

// The temporary WriteFileAtomic uses for `name`, or nothing for an unsafe name.
std::optional<std::string> TemporaryFileName(std::string_view name);

// True when the name is safe and names a regular file in the folder.
bool FileExists(std::string_view folder, std::string_view name);

// The whole file, or nothing when it is missing, unreadable, a symbolic link (never
// followed), not a regular file or over kMaxReadFileBytes.
std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name,
                                             std::string* error = nullptr);

// Writes the temporary, flushes it to disk and renames it over the target, so a
// reader sees the old file or the new one, never a part. On failure the temporary
// is removed and the old file is left as it was. A temporary left by a crash is
// replaced (never followed if it is a link).
bool WriteFileAtomic(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes,
                     std::string* error = nullptr);

// Removes the file and any temporary left beside it. A file that is already gone
// counts as removed.
bool RemoveFile(std::string_view folder, std::string_view name, std::string* error = nullptr);

}  // namespace engine
