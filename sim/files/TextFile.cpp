// Whole reading of small text files; the rules are in the header.
#include "sim/files/TextFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sim/files/FileDescriptor.h"

namespace sim {
namespace {

// Size of the stack buffer in readTextFile: at most this much is read before the running total is
// checked again.
constexpr std::size_t kTextChunk = std::size_t{1} << 16;

Velkor::Status refuseText(std::string reason) {
  return Velkor::fail(Velkor::ErrorKind::input, std::move(reason));
}

Velkor::Status tooLargeText(std::uint64_t maxSize) {
  return refuseText("larger than " + std::to_string(maxSize) + " bytes");
}

// Serves both the check by name and the check on the open descriptor, so the two refuse with the
// same words. A file of exactly maxSize bytes passes.
Velkor::Status checkTextStatus(const struct stat& status, std::uint64_t maxSize) {
  if (S_ISDIR(status.st_mode)) return refuseText("it is a directory");
  if (!S_ISREG(status.st_mode)) return refuseText("not a regular file");
  if (static_cast<std::uint64_t>(status.st_size) > maxSize) return tooLargeText(maxSize);
  return {};
}

// Closes the descriptor on every way out.
class ReadDescriptor {
 public:
  explicit ReadDescriptor(int fd) : fd_(fd) {}
  ~ReadDescriptor() {
    // A failed open leaves a negative descriptor here, which must not be closed.
    if (fd_ >= 0) ::close(fd_);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Velkor::Status checkTextFile(const std::string& path, std::uint64_t maxSize) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return refuseText(std::strerror(errno));
  return checkTextStatus(status, maxSize);
}

Velkor::Result<std::string> readTextFile(const std::string& path, std::uint64_t maxSize) {
  // Checked by name first: opening a pipe without a writer would wait for one.
  if (Velkor::Status checked = checkTextFile(path, maxSize); !checked) return checked;
  const ReadDescriptor file(openForReading(path));
  if (file.get() < 0) return refuseText(std::strerror(errno));
  struct stat status {};
  // Asked again of the open descriptor, because the path may have come to name another file since
  // the check by name. This size is also the one reserved below.
  if (::fstat(file.get(), &status) != 0) return refuseText(std::strerror(errno));
  if (Velkor::Status checked = checkTextStatus(status, maxSize); !checked) return checked;
  std::string text;
  text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[kTextChunk];
  while (true) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the read before it delivered a byte, so it is simply tried again.
      if (errno == EINTR) continue;
      return refuseText(std::string("read error: ") + std::strerror(errno));
    }
    if (got == 0) break;
    // Tested before appending, so text never exceeds maxSize even if the file grew after fstat.
    // With a limit of 100000, 65536 bytes held and 40000 more read make 105536, which is refused.
    if (text.size() + static_cast<std::size_t>(got) > maxSize) return tooLargeText(maxSize);
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (text.find('\0') != std::string::npos) return refuseText("not text (it holds a NUL byte)");
  return text;
}

}  // namespace sim
