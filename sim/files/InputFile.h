// Checked reading of the simulator's text inputs (scripts and replay CSVs), one line at a time:
// a read error is reported as an error and never taken for the end of the input, and a line
// longer than kMaxInputLine bytes or a NUL byte refuses the input, so memory stays bounded
// whatever the file holds and binary files are not run as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "inprocess_host/support/Result.h"

namespace sim {

// The longest line a script or CSV may have, in bytes (without its line end).
inline constexpr std::size_t kMaxInputLine = std::size_t{1} << 20;

// Where the bytes of an input come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes into buffer: the count read, 0 at the end of the input, or why the
  // read failed.
  virtual Velkor::Result<std::size_t> read(char* buffer, std::size_t size) = 0;
};

// A file or standard input, read through its file descriptor.
class FileSource final : public ByteSource {
 public:
  // Opens the file for reading. Only a regular file or a pipe is taken: a folder, a device or
  // anything else is refused before any of it is read. The error's message is the reason
  // alone ("No such file or directory"); the caller names the file as its message needs.
  static Velkor::Result<std::unique_ptr<FileSource>> open(const std::string& path);
  // Standard input as the caller connected it (not closed at the end).
  static std::unique_ptr<FileSource> standardInput();
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  Velkor::Result<std::size_t> read(char* buffer, std::size_t size) override;
  // Bytes read so far, for progress.
  std::uint64_t bytesRead() const { return bytesRead_; }

 private:
  FileSource(int fd, bool owned) : fd_(fd), owned_(owned) {}
  int fd_;
  bool owned_;
  std::uint64_t bytesRead_ = 0;
};

// Text in memory (copied), for scripts given as text.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  Velkor::Result<std::size_t> read(char* buffer, std::size_t size) override;

 private:
  std::string text_;
  std::size_t next_ = 0;
};

class LineReader {
 public:
  // The source must outlive the reader.
  explicit LineReader(ByteSource& source) : source_(source) {}

  // The next line, without its "\n" (a "\r" before it stays), valid until the next call.
  // False at the end of the input, and on an error: then status() says why and line() is the
  // line where it happened (0 for a read error, which belongs to no line).
  bool next(std::string_view& line);
  // Success, or the error that ended the input.
  const Velkor::Status& status() const { return status_; }
  // Number (1-based) of the line read last.
  std::int64_t line() const { return line_; }

 private:
  bool fail(std::string message);

  ByteSource& source_;
  std::string buffer_;       // bytes read and not yet handed out, from start_ on
  std::size_t start_ = 0;    // where the next line begins in buffer_
  std::size_t scanned_ = 0;  // bytes after start_ known to hold no line end
  std::int64_t line_ = 0;
  Velkor::Status status_;
  bool ended_ = false;
};

}  // namespace sim
