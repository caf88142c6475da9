/*
 * Appends text to a file and moves that file aside when the next write would pass the cap. The
 * size is read from disk at Open and then counted up by Write, so the cap check needs no disk
 * access.
 */
#include "engine/core/rotating_file.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

bool RotatingFile::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "ab");
  if (file_ == nullptr) return false;
  path_ = path;
  std::error_code code;
  const auto existing = std::filesystem::file_size(path, code);
  size_ = code ? 0 : static_cast<uint64_t>(existing);
  return true;
}

void RotatingFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  path_.clear();
  size_ = 0;
}

bool RotatingFile::Write(std::string_view text, bool flush) {
  if (file_ == nullptr) return false;
  // The min keeps the subtraction from wrapping when size_ is already over the cap. With cap 100
  // and size 90, 10 bytes fit and 11 rotate.
  if (size_ > 0 && text.size() > cap_ - std::min(cap_, size_)) Rotate();
  // Rotate may fail to reopen the file.
  if (file_ == nullptr) return false;
  const size_t written = std::fwrite(text.data(), 1, text.size(), file_);
  size_ += written;
  if (!flush) return written == text.size();
  return std::fflush(file_) == 0 && written == text.size();
}

bool RotatingFile::Flush() { return file_ != nullptr && std::fflush(file_) == 0; }

void RotatingFile::Rotate() {
  // Closing first puts buffered text into the old file before it is renamed.
  std::fclose(file_);
  std::error_code code;
  std::filesystem::rename(path_, PreviousPath(path_), code);
  // If the file cannot be moved aside it starts again empty: the cap is what matters on a
  // phone's storage.
  file_ = std::fopen(path_.c_str(), code ? "wb" : "ab");
  size_ = 0;
}

}  // namespace engine
