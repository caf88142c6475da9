/*
 * Reads, writes and removes whole files by name inside one folder. Every call that touches a file
 * first goes through PathOf, which checks the name and builds the path, so a new operation should
 * start there too. Writing goes to a temporary beside the target, is flushed, and then takes the
 * target's name by a rename, with the folder flushed last. Errors are turned into text next to the
 * failing call, because later system calls may overwrite errno.
 */
#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {
namespace {

void SetError(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
}

std::string ErrnoText(std::string_view what, const std::string& path, int code) {
  return std::string(what) + " " + path + ": " + std::error_code(code, std::generic_category()).message();
}

// Joins folder and checked name, adding a slash only where the folder lacks one: "data" and
// "/a.sav" give "data/a.sav". The name quoted in the error is cut to kMaxFileNameBytes, so an
// overlong one cannot swell the message.
std::optional<std::string> PathOf(std::string_view folder, std::string_view name, std::string* error) {
  auto safe = SafeFileName(name);
  if (!safe) {
    SetError(error, "unsafe file name \"" + std::string(name.substr(0, kMaxFileNameBytes)) + "\"");
    return std::nullopt;
  }
  // An empty folder would put the file at the file-system root.
  if (folder.empty()) {
    SetError(error, "no data folder given");
    return std::nullopt;
  }
  std::string path(folder);
  if (path.back() != '/') path.push_back('/');
  path.append(*safe);
  return path;
}

// A single write may take only part of the bytes, so the loop goes on from where it stopped, and a
// call interrupted by a signal is repeated. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. Some file systems refuse fsync on a folder;
// the new file is already in place then, so this cannot fail the write.
void SyncFolder(std::string_view folder) {
  // The copy gives open a terminated string, which a string_view does not promise.
  const std::string path(folder);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool IsSafeFileName(std::string_view name) {
  // Just one slash is dropped: "//x" becomes "/x", which the character loop below then refuses.
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (name.empty() || name.size() > kMaxFileNameBytes) return false;
  if (name.find("..") != std::string_view::npos) return false;  // also covers ".."
  if (name == ".") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  // The comparison includes equal length, so the bare name ".partial" is refused as well.
  if (name.size() >= kTemporarySuffix.size() &&
      name.substr(name.size() - kTemporarySuffix.size()) == kTemporarySuffix) {
    return false;
  }
  return true;
}

std::optional<std::string> SafeFileName(std::string_view name) {
  if (!IsSafeFileName(name)) return std::nullopt;
  // front() has a character to read, since IsSafeFileName has already refused empty names.
  if (name.front() == '/') name.remove_prefix(1);
  return std::string(name);
}

std::optional<std::string> TemporaryFileName(std::string_view name) {
  auto safe = SafeFileName(name);
  if (!safe) return std::nullopt;
  return *safe + std::string(kTemporarySuffix);
}

bool FileExists(std::string_view folder, std::string_view name) {
  const auto path = PathOf(folder, name, nullptr);
  if (!path) return false;
  struct stat info {};
  return ::stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::vector<uint8_t>> ReadFile(std::string_view folder, std::string_view name,
                                             std::string* error) {
  const auto path = PathOf(folder, name, error);
  if (!path) return std::nullopt;
  // A link could carry the read outside the folder; writes never follow one either.
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    const int code = errno;
    // With O_NOFOLLOW, open reports ELOOP when the last path component is a link, so that case
    // gets its own message.
    SetError(error, code == ELOOP ? "refused link: " + *path : ErrnoText("cannot open", *path, code));
    return std::nullopt;
  }
  struct stat info {};
  // Asks about the opened descriptor rather than the path, so the answer concerns the very file
  // that is read below.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    SetError(error, "not a regular file: " + *path);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may set errno itself.
      const int code = errno;
      ::close(fd);
      SetError(error, ErrnoText("cannot read", *path, code));
      return std::nullopt;
    }
    if (n == 0) break;
    // The size is checked while reading: the file may grow after fstat.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadFileBytes) {
      ::close(fd);
      SetError(error, "file too large: " + *path);
      return std::nullopt;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

bool WriteFileAtomic(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes,
                     std::string* error) {
  const auto path = PathOf(folder, name, error);
  if (!path) return false;
  const std::string temporary = *path + std::string(kTemporarySuffix);

  // A leftover from a crash is removed rather than opened, so a link planted
  // there cannot redirect the write.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    SetError(error, ErrnoText("cannot remove stale", temporary, errno));
    return false;
  }
  // O_EXCL makes the open fail if something has taken the name since the unlink, rather than
  // writing into it.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    SetError(error, ErrnoText("cannot create", temporary, errno));
    return false;
  }
  // Cleans up after a failure once the temporary exists. The errno value comes in as an argument,
  // read before close and unlink can change it; `open` tells whether the descriptor still has to
  // be closed.
  auto fail = [&](std::string_view what, int code, bool open) {
    if (open) ::close(fd);
    ::unlink(temporary.c_str());
    SetError(error, ErrnoText(what, temporary, code));
    return false;
  };
  if (!WriteAll(fd, bytes)) return fail("cannot write", errno, true);
  // Must come before the rename: otherwise a crash could leave the final name on a file whose
  // contents never reached the disk.
  if (::fsync(fd) != 0) return fail("cannot flush", errno, true);
  // After a failed close the descriptor must not be closed again, hence the false.
  if (::close(fd) != 0) return fail("cannot close", errno, false);
  if (::rename(temporary.c_str(), path->c_str()) != 0) {
    const int code = errno;
    ::unlink(temporary.c_str());
    SetError(error, ErrnoText("cannot rename over", *path, code));
    return false;
  }
  SyncFolder(folder);
  return true;
}

// The temporary goes first and its result is ignored; only the removal of the file itself decides
// the return value.
bool RemoveFile(std::string_view folder, std::string_view name, std::string* error) {
  const auto path = PathOf(folder, name, error);
  if (!path) return false;
  ::unlink((*path + std::string(kTemporarySuffix)).c_str());
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    SetError(error, ErrnoText("cannot remove", *path, errno));
    return false;
  }
  return true;
}

}  // namespace engine
