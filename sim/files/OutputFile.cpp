// Whole-file output written beside its destination; see the header.
#include "sim/files/OutputFile.h"

#include "sim/files/FileDescriptor.h"
#include "sim/files/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace sim {
namespace {

// Names tried for the new file before giving up; each is taken by exclusive creation.
constexpr int kTemporaryNames = 1000;
// The longest file name, in bytes, that the usual file systems take (ext4, XFS, Btrfs, tmpfs).
constexpr std::size_t kLongestName = 255;

// The destination's name as the temporary's begins: cut, at a character's start, so that
// "." NAME "." PID "-999" ".part" fits kLongestName even when the destination's own name does.
std::string temporaryStem(std::string name, const std::string& pid) {
  const std::size_t room = kLongestName - (std::string_view(".").size() + 1 + pid.size() +
                                           std::string_view("-999.part").size());
  if (name.size() <= room) return name;
  name.resize(room);
  // A cut UTF-8 character goes whole: its continuation bytes, then its lead byte.
  while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
  if (!name.empty() && static_cast<unsigned char>(name.back()) >= 0xC0) name.pop_back();
  return name;
}

}  // namespace

Velkor::Result<std::unique_ptr<OutputFile>> OutputFile::create(const std::string& path) {
  namespace fs = std::filesystem;
  const auto cannot = [&path](const std::string& why) {
    return Velkor::fail(Velkor::ErrorKind::output, "cannot write " + path + ": " + why);
  };
  std::error_code ignored;
  // Through a link, the file linked to is the one replaced.
  fs::path destination = fs::weakly_canonical(path, ignored);
  if (ignored) destination = path;
  struct stat status {};
  const bool exists = ::stat(destination.string().c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) return cannot(std::strerror(errno));
    return std::unique_ptr<OutputFile>(new OutputFile(stream, path, path, path));
  }
  // The folders made for it, deepest first, go again with a file that is discarded.
  std::vector<std::string> made;
  for (fs::path folder = destination.parent_path();
       !folder.empty() && folder != folder.parent_path() && !fs::exists(folder, ignored);
       folder = folder.parent_path()) {
    made.push_back(folder.string());
  }
  if (destination.has_parent_path()) fs::create_directories(destination.parent_path(), ignored);
  const std::string pid = std::to_string(::getpid());
  const std::string stem = (destination.parent_path() /
                            ("." + temporaryStem(destination.filename().string(), pid) + "." + pid))
                               .string();
  std::string written;
  int fd = -1;
  for (int n = 0; n < kTemporaryNames && fd < 0; ++n) {
    written = stem + (n == 0 ? std::string() : "-" + std::to_string(n)) + ".part";
    fd = createExclusive(written);
    if (fd < 0 && errno != EEXIST) {
      const std::string reason = std::strerror(errno);
      for (const std::string& folder : made) fs::remove(folder, ignored);
      return cannot("cannot create " + written + ": " + reason);
    }
  }
  if (fd < 0) return cannot("every name for a new file beside it is taken (" + written + ")");
  if (exists) copyPermissions(fd, destination.string());  // the destination keeps them
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    const int error = errno;
    ::close(fd);
    ::unlink(written.c_str());
    for (const std::string& folder : made) fs::remove(folder, ignored);
    return cannot(std::strerror(error));
  }
  std::unique_ptr<OutputFile> file(new OutputFile(stream, path, destination.string(), written));
  file->madeFolders_ = std::move(made);
  return file;
}

OutputFile::OutputFile(std::FILE* stream, std::string path, std::string destination,
                       std::string written)
    : stream_(stream),
      path_(std::move(path)),
      destination_(std::move(destination)),
      written_(std::move(written)) {
  if (written_ != destination_) slot_ = rememberTemporaryFile(written_.c_str());
}

void OutputFile::finish() {
  forgetTemporaryFile(slot_);
  slot_ = -1;
}

void OutputFile::removeMadeFolders() {
  std::error_code ignored;
  // Only empty ones go: another file put there meanwhile keeps its folder.
  for (const std::string& folder : madeFolders_) std::filesystem::remove(folder, ignored);
  madeFolders_.clear();
}

Velkor::Status OutputFile::writeWhole(const std::string& path, std::string_view bytes) {
  Velkor::Result<std::unique_ptr<OutputFile>> file = create(path);
  if (!file) return file.status();
  // A failed write leaves the stream's error, which the commit finds and names.
  static_cast<void>(std::fwrite(bytes.data(), 1, bytes.size(), (*file)->stream()));
  return (*file)->commit();
}

Velkor::Status OutputFile::commit() {
  if (stream_ == nullptr)
    return Velkor::fail(Velkor::ErrorKind::output, "cannot write " + path_ + ": already closed");
  // A failed write leaves its errno behind; fclose reports one that only the flush finds.
  const bool writeFailed = std::ferror(stream_) != 0;
  const int writeError = errno;
  const bool closed = std::fclose(stream_) == 0;
  const int closeError = errno;
  stream_ = nullptr;
  if (writeFailed || !closed) {
    if (written_ != destination_) ::unlink(written_.c_str());
    finish();
    removeMadeFolders();
    written_ = destination_;
    const int error = closed ? writeError : closeError;
    return Velkor::fail(
        Velkor::ErrorKind::output,
        "cannot write " + path_ + ": " + (error != 0 ? std::strerror(error) : "write error"));
  }
  if (written_ != destination_) {
    // Replaces an existing file on every system (a plain rename does not on Windows).
    std::error_code renamed;
    std::filesystem::rename(written_, destination_, renamed);
    if (renamed) {
      ::unlink(written_.c_str());
      finish();
      removeMadeFolders();
      written_ = destination_;
      return Velkor::fail(Velkor::ErrorKind::output,
                          "cannot write " + path_ + ": " + renamed.message());
    }
  }
  finish();
  madeFolders_.clear();     // they hold the file now
  written_ = destination_;  // nothing left to discard
  return {};
}

void OutputFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (written_ != destination_) ::unlink(written_.c_str());
  finish();
  removeMadeFolders();
  written_ = destination_;
}

OutputFile::~OutputFile() {
  discard();
}

}  // namespace sim
