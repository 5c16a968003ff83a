// The ELF library check: reads the file's headers with pread and compares every offset and
// size it gives with the file's length.
#include "inprocess_host/module/ElfCheck.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Velkor {
namespace {

// The machine this program runs on, which a module must be built for.
#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#elif defined(__arm__)
constexpr int kMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kMachine = EM_RISCV;
#else
constexpr int kMachine = EM_NONE;  // unknown here: the dynamic loader decides
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kClass = ELFCLASS64;
#else
constexpr unsigned char kClass = ELFCLASS32;
#endif

// Closes a file descriptor when it goes out of scope.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// True when [offset, offset + count * size) lies inside a file of the given length.
bool inside(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t length) {
  if (offset > length) return false;
  if (size != 0 && count > (length - offset) / size) return false;
  return true;
}

bool readAt(int fd, void* out, std::size_t size, std::uint64_t offset) {
  auto* bytes = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace

Status checkElfLibrary(const std::string& path) {
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return fail(Velkor::ErrorKind::module, std::strerror(errno));
  struct stat status {};
  if (::fstat(file.fd, &status) != 0) return fail(Velkor::ErrorKind::module, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return fail(Velkor::ErrorKind::module, "not a regular file");
  const auto length = static_cast<std::uint64_t>(status.st_size);

  ElfW(Ehdr) header{};
  if (length < sizeof header || !readAt(file.fd, &header, sizeof header, 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return fail(Velkor::ErrorKind::module, "not an ELF file");
  }
  if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kByteOrder ||
      (kMachine != EM_NONE && header.e_machine != kMachine)) {
    return fail(Velkor::ErrorKind::module, "an ELF file for another machine");
  }
  if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_type != ET_DYN) {
    return fail(Velkor::ErrorKind::module, "not an ELF shared library");
  }
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      !inside(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), length)) {
    return fail(Velkor::ErrorKind::module,
                "program headers missing or beyond the end of the file (cut short?)");
  }
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    if (!readAt(file.fd, &segment, sizeof segment, header.e_phoff + i * sizeof segment)) {
      return fail(Velkor::ErrorKind::module, "cannot read program header " + std::to_string(i));
    }
    if (segment.p_filesz > segment.p_memsz && segment.p_type == PT_LOAD) {
      return fail(Velkor::ErrorKind::module,
                  "segment " + std::to_string(i) + " larger in the file than in memory");
    }
    if (!inside(segment.p_offset, 1, segment.p_filesz, length)) {
      return fail(Velkor::ErrorKind::module,
                  "segment " + std::to_string(i) + " beyond the end of the file (cut short?)");
    }
  }
  if (header.e_shnum != 0) {
    if (header.e_shentsize != sizeof(ElfW(Shdr)) ||
        !inside(header.e_shoff, header.e_shnum, sizeof(ElfW(Shdr)), length)) {
      return fail(Velkor::ErrorKind::module,
                  "section headers beyond the end of the file (cut short?)");
    }
    for (unsigned i = 0; i < header.e_shnum; ++i) {
      ElfW(Shdr) section{};
      if (!readAt(file.fd, &section, sizeof section, header.e_shoff + i * sizeof section)) {
        return fail(Velkor::ErrorKind::module, "cannot read section header " + std::to_string(i));
      }
      if (section.sh_type != SHT_NOBITS && !inside(section.sh_offset, 1, section.sh_size, length)) {
        return fail(Velkor::ErrorKind::module,
                    "section " + std::to_string(i) + " beyond the end of the file (cut short?)");
      }
    }
  }
  return {};
}

}  // namespace Velkor
