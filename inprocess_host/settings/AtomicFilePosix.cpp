// Atomic file replacement on POSIX systems: mkstemp, write, fsync, rename, fsync the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "inprocess_host/settings/AtomicFile.h"
#include "inprocess_host/support/ProcessGone.h"
#include "inprocess_host/support/TemporaryFileHook.h"

namespace Velkor {
namespace {

// Both functions build on one naming scheme, the target's name followed by .tmp, the writer's
// process id and six characters chosen by mkstemp. The writer fills such a file and renames it
// over the target only once its contents are on disk; the cleanup reads the process id back out of
// the name to tell whether the writer still exists. A change to the name in one function therefore
// has to be made in the other.
constexpr mode_t kNewFileMode = 0644;

Status failure(const std::string& what, const std::string& path) {
  return fail(Velkor::ErrorKind::output, what + " " + path + ": " + std::strerror(errno));
}

// Write may accept only part of the text, so the loop goes on with the rest: of 10000 bytes with
// 4096 accepted, 5904 remain. A call interrupted by a signal is repeated; empty text succeeds
// without a call.
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

Status writeFileAtomically(const std::string& linkedPath, std::string_view text) {
  // Through a link, the file linked to is replaced and the link stays.
  std::string path = linkedPath;
  std::error_code error;
  if (std::filesystem::is_symlink(linkedPath, error)) {
    path = std::filesystem::weakly_canonical(linkedPath, error).string();
    if (error)
      return fail(Velkor::ErrorKind::output,
                  "cannot follow the link " + linkedPath + ": " + error.message());
  }
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  // The temporary file shares the target's folder because rename cannot cross file systems.
  std::string temporary = path + ".tmp" + std::to_string(::getpid()) + "-XXXXXX";
  // mkstemp overwrites the six X in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return failure("cannot create a temporary file for", path);
  temporary = name.data();
  // Removed by the program if a signal ends it before the rename.
  const int slot = noteTemporaryFile(temporary.c_str());

  struct stat existing {};
  // mkstemp creates the file for its owner alone, so the mode must be set explicitly. The mask
  // drops the file type bits: 0100640 becomes 0640.
  const mode_t mode =
      ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : kNewFileMode;
  Status failed;
  if (::fchmod(fd, mode) != 0) {
    failed = failure("cannot set the permissions of", temporary);
  } else if (!writeAll(fd, text)) {
    failed = failure("cannot write", temporary);
  } else if (::fsync(fd) != 0) {
    failed = failure("cannot flush", temporary);
  }
  // The descriptor is closed on every path, but an earlier failure keeps its own message.
  if (::close(fd) != 0 && failed.ok()) failed = failure("cannot close", temporary);
  if (failed.ok() && ::rename(temporary.c_str(), path.c_str()) != 0) {
    failed = failure("cannot replace", path);
  }
  if (!failed.ok()) ::unlink(temporary.c_str());
  // Forgotten only after the rename or unlink, so a signal before that still finds the file noted.
  forgetTemporaryFile(slot);
  if (!failed.ok()) return failed;
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    const bool flushed = ::fsync(folderFd) == 0;
    ::close(folderFd);
    if (!flushed) return failure("cannot flush the folder", folder.string());
  }
  return {};
}

void removeStaleTemporaryFiles(const std::string& path) {
  const std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefix = target.filename().string() + ".tmp";
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    char* stop = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &stop, 10);
    // For a target s.cfg, s.cfg.tmp4711-a1B2c3 gives 4711 and leaves a dash plus six characters,
    // seven in all; other names are not touched.
    if (pid <= 0 || *stop != '-' || std::strlen(stop) != 7) continue;  // -XXXXXX
    if (!processGone(static_cast<unsigned long>(pid))) continue;
    struct stat status {};
    // lstat does not follow links, so a symbolic link with a matching name is skipped.
    if (::lstat(it->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    ::unlink(it->path().c_str());
  }
}

}  // namespace Velkor
