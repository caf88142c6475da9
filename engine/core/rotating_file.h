#pragma once
// An append-only text file with a size cap, for files that would otherwise only grow (the
// log, the analytics lines). When a write would take the file past its cap, the file
// becomes "<path>.1" (replacing an older one) and a new one is started, so at most two
// files exist. A write is never split between the two.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

class RotatingFile {
 public:
  /// `sizeCap` is the most bytes a file takes before the next write starts a new one
  /// (a single write larger than the cap still goes in whole, alone in its file).
  explicit RotatingFile(uint64_t sizeCap) : cap_(sizeCap) {}
  ~RotatingFile() { Close(); }
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;

  /// Opens `path` for appending, closing any file open before; false when it cannot be opened.
  bool Open(const std::string& path);
  void Close();
  bool isOpen() const { return file_ != nullptr; }

  void SetSizeCap(uint64_t bytes) { cap_ = bytes; }
  uint64_t sizeCap() const { return cap_; }

  /// Appends `text` whole, starting a new file first when it would pass the cap, and
  /// flushes it unless `flush` is false (it then waits in the buffer for Flush, the next
  /// flushed write, a new file or Close). False when nothing could be written.
  bool Write(std::string_view text, bool flush = true);
  /// Puts what waits in the buffer into the file.
  bool Flush();

  /// Where the previous file of `path` is kept.
  static std::string PreviousPath(const std::string& path) { return path + ".1"; }

 private:
  void Rotate();

  uint64_t cap_;
  std::string path_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
};

}  // namespace engine
