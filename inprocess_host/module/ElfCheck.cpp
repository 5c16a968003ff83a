// The ELF library check: reads the file's headers with pread and compares every offset and
// size it gives with the file's length.
#include "inprocess_host/module/ElfCheck.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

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

Status forged(const std::string& what) {
  return fail(Velkor::ErrorKind::module, "a forged or damaged dynamic section: " + what);
}

// The loadable segments of a module, and reads of its memory image through them.
class Image {
 public:
  Image(int fd, std::uint64_t length) : fd_(fd), length_(length) {}
  void add(const ElfW(Phdr) & segment) { loads_.push_back(segment); }

  // True when [address, address + size) lies inside one loadable segment's memory (one that
  // holds code, when code is set).
  bool mapped(std::uint64_t address, std::uint64_t size, bool code = false) const {
    for (const ElfW(Phdr) & load : loads_) {
      if (code && (load.p_flags & PF_X) == 0) continue;
      if (address >= load.p_vaddr && address - load.p_vaddr <= load.p_memsz &&
          size <= load.p_memsz - (address - load.p_vaddr))
        return true;
    }
    return false;
  }
  // The loadable segments in ascending order, apart, spanning no more than the loader should
  // reserve for a module.
  Status checkLayout() const {
    constexpr std::uint64_t kMaxSpan = std::uint64_t{1} << 32;
    if (loads_.empty()) return forged("no loadable segment");
    for (std::size_t i = 0; i < loads_.size(); ++i) {
      const ElfW(Phdr)& load = loads_[i];
      if (load.p_memsz > kMaxSpan || load.p_vaddr > kMaxSpan)
        return forged("a loadable segment too large");
      if (i > 0 && load.p_vaddr < loads_[i - 1].p_vaddr + loads_[i - 1].p_memsz)
        return forged("loadable segments overlap or out of order");
    }
    return {};
  }
  // Reads size bytes at address from the file part of a loadable segment; false when they do
  // not lie there.
  bool read(std::uint64_t address, void* out, std::uint64_t size) const {
    for (const ElfW(Phdr) & load : loads_) {
      if (address >= load.p_vaddr && address - load.p_vaddr <= load.p_filesz &&
          size <= load.p_filesz - (address - load.p_vaddr)) {
        const std::uint64_t offset = load.p_offset + (address - load.p_vaddr);
        return offset <= length_ && size <= length_ - offset &&
               readAt(fd_, out, static_cast<std::size_t>(size), offset);
      }
    }
    return false;
  }

 private:
  int fd_;
  std::uint64_t length_;
  std::vector<ElfW(Phdr)> loads_;
};

// The number of symbols a GNU hash table covers: past the highest symbol its chains reach.
bool gnuHashSymbols(const Image& image, std::uint64_t table, std::uint64_t& count) {
  std::uint32_t header[4] = {};  // buckets, first symbol, bloom words, bloom shift
  if (!image.read(table, header, sizeof header) || header[0] == 0 || header[0] > (1u << 24) ||
      header[2] > (1u << 24))
    return false;
  const std::uint64_t buckets =
      table + sizeof header + std::uint64_t{header[2]} * sizeof(ElfW(Addr));
  std::vector<std::uint32_t> bucket(header[0]);
  if (!image.read(buckets, bucket.data(), bucket.size() * sizeof(std::uint32_t))) return false;
  const std::uint64_t chains = buckets + bucket.size() * sizeof(std::uint32_t);
  std::uint32_t last = 0;
  for (std::uint32_t first : bucket) last = std::max(last, first);
  if (last < header[1]) {
    count = header[1];
    return true;
  }
  // Follows the chain of the last bucket to its end (the low bit set).
  for (std::uint64_t index = last;; ++index) {
    if (index - header[1] > (1u << 24)) return false;
    std::uint32_t hash = 0;
    if (!image.read(chains + (index - header[1]) * sizeof hash, &hash, sizeof hash)) return false;
    if ((hash & 1u) != 0) {
      count = index + 1;
      return true;
    }
  }
}

// The dynamic section's entries, checked against the loadable segments.
Status checkDynamic(int fd, const ElfW(Ehdr) & header, std::uint64_t length) {
  Image image(fd, length);
  std::vector<ElfW(Phdr)> dynamics;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    if (!readAt(fd, &segment, sizeof segment, header.e_phoff + i * sizeof segment))
      return forged("program header " + std::to_string(i) + " unreadable");
    if (segment.p_type == PT_LOAD) image.add(segment);
    if (segment.p_type == PT_DYNAMIC) dynamics.push_back(segment);
  }
  if (Status laid = image.checkLayout(); !laid) return laid;
  if (dynamics.size() != 1) return forged(std::to_string(dynamics.size()) + " dynamic segments");
  const ElfW(Phdr)& dynamic = dynamics.front();
  if (dynamic.p_filesz > (1u << 20) || !image.mapped(dynamic.p_vaddr, dynamic.p_filesz))
    return forged("outside the loadable segments");
  std::vector<ElfW(Dyn)> entries(dynamic.p_filesz / sizeof(ElfW(Dyn)));
  if (entries.empty() ||
      !readAt(fd, entries.data(), entries.size() * sizeof(ElfW(Dyn)), dynamic.p_offset))
    return forged("unreadable");
  std::map<std::int64_t, std::uint64_t> value;  // the last entry of each tag
  std::vector<std::uint64_t> names;             // string offsets: needed libraries, ...
  bool ended = false;
  for (const ElfW(Dyn) & entry : entries) {
    if (entry.d_tag == DT_NULL) {
      ended = true;
      break;
    }
    const auto tag = static_cast<std::int64_t>(entry.d_tag);
    value[tag] = entry.d_un.d_val;
    if (tag == DT_NEEDED || tag == DT_SONAME || tag == DT_RPATH || tag == DT_RUNPATH)
      names.push_back(entry.d_un.d_val);
  }
  if (!ended) return forged("no end entry");
  auto has = [&](std::int64_t tag) { return value.contains(tag); };
  auto at = [&](std::int64_t tag) { return value.contains(tag) ? value[tag] : 0; };

  if (!has(DT_STRTAB) || !has(DT_STRSZ) || !has(DT_SYMTAB))
    return forged("no symbol or string table");
  const std::uint64_t strtab = at(DT_STRTAB), strsz = at(DT_STRSZ), symtab = at(DT_SYMTAB);
  if (strsz == 0 || !image.mapped(strtab, strsz)) return forged("string table outside the module");
  if (has(DT_SYMENT) && at(DT_SYMENT) != sizeof(ElfW(Sym))) return forged("symbol entry size");
  for (std::uint64_t name : names) {
    if (name >= strsz) return forged("a name outside the string table");
  }
  // Sized tables: each whole inside one segment.
  struct Sized {
    std::int64_t address, size;
    const char* what;
  };
  static constexpr Sized kSized[] = {
      {DT_RELA, DT_RELASZ, "relocations"},
      {DT_REL, DT_RELSZ, "relocations"},
      {DT_JMPREL, DT_PLTRELSZ, "PLT relocations"},
      {DT_INIT_ARRAY, DT_INIT_ARRAYSZ, "initializer array"},
      {DT_FINI_ARRAY, DT_FINI_ARRAYSZ, "finalizer array"},
      {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ, "initializer array"},
      {DT_RELR, DT_RELRSZ, "relative relocations"},
  };
  for (const Sized& table : kSized) {
    if (has(table.address) != has(table.size) ||
        (has(table.address) && !image.mapped(at(table.address), at(table.size))))
      return forged(std::string(table.what) + " outside the module");
  }
  // Code and tables given by address alone must at least start inside the module.
  for (std::int64_t tag :
       {DT_INIT, DT_FINI, DT_HASH, DT_GNU_HASH, DT_VERSYM, DT_VERDEF, DT_VERNEED, DT_PLTGOT}) {
    if (has(tag) && !image.mapped(at(tag), 1))
      return forged("entry " + std::to_string(tag) + " outside the module");
  }
  if (has(DT_RELAENT) && at(DT_RELAENT) != sizeof(ElfW(Rela))) return forged("relocation size");

  // How many symbols there are, from a hash table; each one's name inside the string table.
  std::uint64_t symbols = 0;
  if (has(DT_HASH)) {
    std::uint32_t counts[2] = {};  // buckets, chains (= symbols)
    if (!image.read(at(DT_HASH), counts, sizeof counts) ||
        !image.mapped(at(DT_HASH), (2 + std::uint64_t{counts[0]} + counts[1]) * 4))
      return forged("hash table outside the module");
    symbols = counts[1];
  } else if (has(DT_GNU_HASH)) {
    if (!gnuHashSymbols(image, at(DT_GNU_HASH), symbols))
      return forged("GNU hash table outside the module");
  } else {
    return forged("no hash table");
  }
  if (symbols > (1u << 24) || !image.mapped(symtab, symbols * sizeof(ElfW(Sym))))
    return forged("symbol table outside the module");
  for (std::uint64_t i = 0; i < symbols; ++i) {
    ElfW(Sym) symbol{};
    if (!image.read(symtab + i * sizeof symbol, &symbol, sizeof symbol))
      return forged("symbol table outside the module");
    if (symbol.st_name >= strsz) return forged("a symbol name outside the string table");
    // A symbol the module defines is an address in it (what dlsym hands out).
    const unsigned type = ELF64_ST_TYPE(symbol.st_info);
    if (symbol.st_shndx != SHN_UNDEF && symbol.st_shndx != SHN_ABS && type != STT_TLS &&
        !image.mapped(symbol.st_value, symbol.st_size))
      return forged("a symbol outside the module");
  }
  // The version tables: each chain inside the module, each name inside the string table; the
  // highest version index they give bounds the symbols' version numbers.
  std::uint64_t versions = 1;
  struct Chain {
    std::int64_t address, count;
  };
  for (const Chain& chain : {Chain{DT_VERNEED, DT_VERNEEDNUM}, Chain{DT_VERDEF, DT_VERDEFNUM}}) {
    if (!has(chain.address) || at(chain.count) == 0) continue;
    // The loader follows each chain to an entry whose next is 0, whatever the count says.
    std::uint64_t entry = at(chain.address);
    const bool need = chain.address == DT_VERNEED;
    for (int n = 0;; ++n) {
      if (n > 4096) return forged("too many version entries");
      ElfW(Verneed) needed{};
      ElfW(Verdef) defined{};
      if (need ? !image.read(entry, &needed, sizeof needed)
               : !image.read(entry, &defined, sizeof defined))
        return forged("version table outside the module");
      if (need && needed.vn_file >= strsz) return forged("a version name outside the string table");
      if (!need) versions = std::max<std::uint64_t>(versions, defined.vd_ndx);
      std::uint64_t aux = entry + (need ? needed.vn_aux : defined.vd_aux);
      const unsigned auxCount = need ? needed.vn_cnt : defined.vd_cnt;
      for (unsigned k = 0; k < auxCount; ++k) {
        ElfW(Vernaux) neededAux{};
        ElfW(Verdaux) definedAux{};
        if (need ? !image.read(aux, &neededAux, sizeof neededAux)
                 : !image.read(aux, &definedAux, sizeof definedAux))
          return forged("version table outside the module");
        if ((need ? neededAux.vna_name : definedAux.vda_name) >= strsz)
          return forged("a version name outside the string table");
        if (need) versions = std::max<std::uint64_t>(versions, neededAux.vna_other & 0x7fff);
        const std::uint32_t next = need ? neededAux.vna_next : definedAux.vda_next;
        if (next == 0) break;
        aux += next;
      }
      const std::uint32_t next = need ? needed.vn_next : defined.vd_next;
      if (next == 0) break;
      entry += next;
    }
  }
  if (has(DT_VERSYM)) {
    std::vector<ElfW(Half)> numbers(static_cast<std::size_t>(symbols));
    if (symbols != 0 && !image.read(at(DT_VERSYM), numbers.data(), symbols * sizeof(ElfW(Half))))
      return forged("version table outside the module");
    for (ElfW(Half) number : numbers) {
      if ((number & 0x7fff) > versions) return forged("a symbol of a version not given");
    }
  }
  if (has(DT_INIT) && !image.mapped(at(DT_INIT), 1, true))
    return forged("an initializer outside the module's code");
  // The initializer and finalizer arrays, which the loader calls through.
  auto inArray = [&](std::uint64_t address) {
    for (const auto& [array, size] :
         {std::pair{DT_INIT_ARRAY, DT_INIT_ARRAYSZ}, std::pair{DT_FINI_ARRAY, DT_FINI_ARRAYSZ},
          std::pair{DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ}}) {
      if (has(array) && address + sizeof(ElfW(Addr)) > at(array) && address < at(array) + at(size))
        return true;
    }
    return false;
  };

  // Every relocation writes inside the module and names a symbol of the table.
  std::vector<std::uint64_t> arraySlots;  // the initializer slots made relative

  for (const auto& [address, size] :
       {std::pair{DT_RELA, DT_RELASZ}, std::pair{DT_JMPREL, DT_PLTRELSZ}}) {
    if (!has(address)) continue;
    if (address == DT_JMPREL && has(DT_PLTREL) && at(DT_PLTREL) != DT_RELA) continue;
    const std::uint64_t count = at(size) / sizeof(ElfW(Rela));
    if (count > (1u << 24)) return forged("too many relocations");
    std::vector<ElfW(Rela)> relocations(static_cast<std::size_t>(count));
    if (count != 0 && !image.read(at(address), relocations.data(), count * sizeof(ElfW(Rela))))
      return forged("relocations outside the module");
    // The loader applies the first DT_RELACOUNT relocations as relative ones without looking.
    const std::uint64_t relativeCount =
        address == DT_RELA && has(DT_RELACOUNT) ? at(DT_RELACOUNT) : 0;
    if (relativeCount > count) return forged("more relative relocations than relocations");
    for (std::size_t index = 0; index < relocations.size(); ++index) {
      const ElfW(Rela)& relocation = relocations[index];
      if (!image.mapped(relocation.r_offset, sizeof(ElfW(Addr))))
        return forged("a relocation that writes outside the module");
#if defined(__x86_64__)
      // The types a shared library of this machine holds; the loader stops the program at
      // some others.
      switch (ELF64_R_TYPE(relocation.r_info)) {
        case R_X86_64_NONE:
        case R_X86_64_64:
        case R_X86_64_RELATIVE:
        case R_X86_64_GLOB_DAT:
        case R_X86_64_JUMP_SLOT:
        case R_X86_64_DTPMOD64:
        case R_X86_64_DTPOFF64:
        case R_X86_64_TPOFF64:
        case R_X86_64_IRELATIVE:
        case R_X86_64_TLSDESC:
          break;
        default:
          return forged("a relocation of a type a library does not use");
      }
      if (index < relativeCount && ELF64_R_TYPE(relocation.r_info) != R_X86_64_RELATIVE)
        return forged("a relocation counted as relative that is not");
      // A relative relocation stores an address of the module itself.
      if (ELF64_R_TYPE(relocation.r_info) == R_X86_64_RELATIVE &&
          !image.mapped(static_cast<std::uint64_t>(relocation.r_addend), 0))
        return forged("a relative relocation to outside the module");
#endif
#if __SIZEOF_POINTER__ == 8
      const std::uint64_t symbol = ELF64_R_SYM(relocation.r_info);
#else
      const std::uint64_t symbol = ELF32_R_SYM(relocation.r_info);
#endif
      if (symbol >= symbols && symbol != 0)
        return forged("a relocation of a symbol the table does not hold");
      // An entry of an initializer array is the module's own code, made relative.
      if (inArray(relocation.r_offset)) {
#if defined(__x86_64__)
        const bool relative = ELF64_R_TYPE(relocation.r_info) == R_X86_64_RELATIVE;
#else
        const bool relative = true;
#endif
        if (!relative || !image.mapped(static_cast<std::uint64_t>(relocation.r_addend), 1, true))
          return forged("an initializer outside the module's code");
        arraySlots.push_back(relocation.r_offset);
      }
    }
  }
  // Every slot of an initializer array is one the relocations fill with the module's code.
  std::sort(arraySlots.begin(), arraySlots.end());
  for (const auto& [array, size] :
       {std::pair{DT_INIT_ARRAY, DT_INIT_ARRAYSZ}, std::pair{DT_FINI_ARRAY, DT_FINI_ARRAYSZ},
        std::pair{DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ}}) {
    // Packed relative relocations (DT_RELR) fill slots this check does not read.
    if (!has(array) || has(DT_RELR)) continue;
    if (at(size) % sizeof(ElfW(Addr)) != 0) return forged("an initializer array of odd size");
    for (std::uint64_t slot = at(array); slot < at(array) + at(size); slot += sizeof(ElfW(Addr))) {
      ElfW(Addr) value = 0;
      if (std::binary_search(arraySlots.begin(), arraySlots.end(), slot)) continue;
      // A slot no relocation fills holds 0 or -1 (skipped by the loader), or code already.
      if (!image.read(slot, &value, sizeof value))
        return forged("initializer array outside the module");
      if (value != 0 && value != static_cast<ElfW(Addr)>(-1))
        return forged("an initializer outside the module's code");
    }
  }
  return {};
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
  return checkDynamic(file.fd, header, length);
}

}  // namespace Velkor
