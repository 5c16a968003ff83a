// The module file (build/Corvane.so, or Corvane.dll on Windows) loaded through the host's module
// loader: its exported record and symbols, the plugin handle's life, unloading, and the files
// the loader refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <elf.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/GameEvents.h"
#include "inprocess_host/module/DynamicLibrary.h"
#include "inprocess_host/plugins/LoadedModule.h"
#include "support/ConsoleLines.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kModulePath = CORVANE_MODULE_PATH;

class ModuleLoaderTest : public ::testing::Test {
 protected:
  ModuleLoaderTest() {
    host.setLogSink([this](std::string_view line) { log.emplace_back(line); });
  }

  // Both steps: open and check the file, then start the plugin. Null on a refusal, with its
  // message kept.
  std::unique_ptr<Velkor::LoadedModule> load(const std::string& path) {
    auto loaded = Velkor::LoadedModule::load(host, Velkor::ModuleFile::open(path));
    error = loaded.message();
    return loaded ? std::move(loaded).value() : nullptr;
  }

  // Whether the dynamic loader still has the module file mapped.
  static bool mapped(const char* path) { return Velkor::DynamicLibrary::isLoaded(path); }

  // The module opened straight through the system's loader.
  static Velkor::DynamicLibrary openLibrary(const char* path) {
    auto library = Velkor::DynamicLibrary::open(path);
    EXPECT_TRUE(library.ok()) << library.message();
    return library ? std::move(library).value() : Velkor::DynamicLibrary();
  }

  Velkor::Host host;
  std::vector<std::string> log;
  std::string error;
};

TEST_F(ModuleLoaderTest, ExportedRecordDescribesTheModule) {
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  const Velkor::ExportRecord& record = module->exports();
  unsigned char bytes[sizeof record];
  std::memcpy(bytes, &record, sizeof record);
  EXPECT_EQ(record.apiVersion, 73);
  EXPECT_EQ(bytes[4] | bytes[5] | bytes[6] | bytes[7], 0);      // padding after apiVersion
  EXPECT_EQ(bytes[44] | bytes[45] | bytes[46] | bytes[47], 0);  // padding after typeFlags
  EXPECT_STREQ(record.sourcePath, CORVANE_SOURCE_DIR "/plugin/Corvane.cpp");
  EXPECT_EQ(record.sourcePath[0], '/');
  EXPECT_STREQ(record.className, "Corvane");
  EXPECT_STREQ(record.displayName, "Corvane");
  EXPECT_STREQ(record.version, "1.0");
  EXPECT_EQ(record.typeFlags, 128u);

  // Each opening loads a private copy of the file: a library of its own.
  Velkor::DynamicLibrary library = openLibrary(kModulePath);
  ASSERT_TRUE(library.isOpen());
  const auto* own = static_cast<const Velkor::ExportRecord*>(library.symbol("exports"));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &record);
  EXPECT_EQ(reinterpret_cast<void*>(own->create), library.symbol("getPlugin"));
  EXPECT_EQ(reinterpret_cast<void*>(own->destroy), library.symbol("deleteMe"));
  // The plugin base class comes with the module: constructors, assignment, destructor and
  // virtual table of Velkor::Plugin::VelkorPlugin.
  for (const char* symbol :
       {"_ZN6Velkor6Plugin12VelkorPluginC1Ev", "_ZN6Velkor6Plugin12VelkorPluginC1ERKS1_",
        "_ZN6Velkor6Plugin12VelkorPluginaSERKS1_", "_ZN6Velkor6Plugin12VelkorPluginD1Ev",
        "_ZTVN6Velkor6Plugin12VelkorPluginE"}) {
    EXPECT_NE(library.symbol(symbol), nullptr) << symbol;
  }
}

TEST_F(ModuleLoaderTest, LoadingCreatesThePluginAndCallsOnLoad) {
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  const Velkor::PluginHandle& plugin = module->plugin();
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->gameWrapper->module(), module->module());
  EXPECT_EQ(plugin->cvarManager->module(), module->module());
  EXPECT_THAT(log, ElementsAre("Corvane loaded."));
  EXPECT_NE(host.console().findCommand("turn_start_free"), nullptr);
  EXPECT_EQ(plugin.use_count(), 2);  // the module's pluginInstance and the host's handle
}

TEST_F(ModuleLoaderTest, GetPluginReturnsTheSameHandleAndMakesOneObject) {
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  Velkor::PluginHandle* first = module->exports().create();
  Velkor::PluginHandle* second = module->exports().create();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->get(), module->plugin().get());
  EXPECT_EQ(module->plugin().use_count(), 2);
}

TEST_F(ModuleLoaderTest, DeleteMeReleasesOnlyTheModulesHandle) {
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  Velkor::PluginHandle* instance = module->exports().create();
  module->exports().destroy();
  EXPECT_EQ(*instance, nullptr);
  module->exports().destroy();  // empty: nothing happens
  EXPECT_EQ(*instance, nullptr);
  // The host's handle keeps the plugin alive and working.
  EXPECT_EQ(module->plugin().use_count(), 1);
  test::runLine(host, "turn_reset");
  EXPECT_THAT(log, ElementsAre("Corvane loaded.", "No active exercise."));
  EXPECT_TRUE(module->unload().ok());
  EXPECT_THAT(log, ElementsAre("Corvane loaded.", "No active exercise.", "Corvane unloaded."));
}

TEST_F(ModuleLoaderTest, UnloadDropsRegistrationsAndClosesTheModule) {
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  test::runLine(host, "turn_mode free");  // an exercise with a drawable and a car-input hook
  EXPECT_EQ(host.drawables().count(), 1u);
  const std::shared_ptr<GameWrapper> gameWrapper = module->plugin()->gameWrapper;
  EXPECT_TRUE(module->unload().ok());
  EXPECT_EQ(module->plugin(), nullptr);
  EXPECT_THAT(log, ElementsAre("Corvane loaded.", "Corvane unloaded."));
  EXPECT_EQ(host.drawables().count(), 0u);
  EXPECT_EQ(host.hooks().count(Velkor::kVehicleInputEvent), 0u);
  EXPECT_EQ(host.hooks().count(Velkor::kGameEventDestroyedEvent), 0u);
  test::expectRefused(host, "turn_start_free");
  EXPECT_EQ(log.back(), "Unknown command: turn_start_free");
  test::expectRefused(host, "turn_mode off");  // its console variables go with it
  EXPECT_EQ(log.back(), "Unknown command: turn_mode");
  EXPECT_EQ(host.console().findCvar("turn_graph_scale"), nullptr);
  // Nothing of the module, plugin object or exercises, holds the host's handle any more.
  EXPECT_EQ(gameWrapper.use_count(), 1);
  EXPECT_FALSE(mapped(kModulePath));
  EXPECT_TRUE(module->unload().ok());  // a second unload does nothing
}

TEST_F(ModuleLoaderTest, ClosingTheModuleReleasesItsPluginHandle) {
  // Straight through the dynamic loader, without deleteMe: the module's own handle must go
  // when the library is closed.
  Velkor::DynamicLibrary library = openLibrary(kModulePath);
  ASSERT_TRUE(library.isOpen());
  const auto* record = static_cast<const Velkor::ExportRecord*>(library.symbol("exports"));
  ASSERT_NE(record, nullptr);
  const int module = host.addModule();
  auto gameWrapper = host.makeGameWrapper(module);
  Velkor::PluginHandle* instance = record->create();
  (*instance)->gameWrapper = gameWrapper;
  EXPECT_EQ(gameWrapper.use_count(), 2);
  instance = nullptr;
  library.close();
  EXPECT_FALSE(mapped(kModulePath));
  EXPECT_EQ(gameWrapper.use_count(), 1);
}

TEST_F(ModuleLoaderTest, LoadsAgainAfterUnload) {
  load(kModulePath).reset();
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  test::runLine(host, "turn_reset");
  EXPECT_THAT(log, ElementsAre("Corvane loaded.", "Corvane unloaded.", "Corvane loaded.",
                               "No active exercise."));
  EXPECT_EQ(module->plugin().use_count(), 2);
}

TEST_F(ModuleLoaderTest, OpeningChecksTheFileWithoutStartingThePlugin) {
  {
    auto opened = Velkor::ModuleFile::open(kModulePath);
    ASSERT_TRUE(opened.ok()) << opened.message();
    const std::unique_ptr<Velkor::ModuleFile>& file = opened.value();
    EXPECT_STREQ(file->record().className, "Corvane");
    EXPECT_EQ(file->name(), kModulePath);
    EXPECT_TRUE(mapped(kModulePath));
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(host.console().findCommand("turn_start_free"), nullptr);
  }
  EXPECT_FALSE(mapped(kModulePath));  // closing the file closes the library
}

TEST_F(ModuleLoaderTest, LoadsFromAPathBeyondASCII) {
  // The path reaches the system as UTF-8 text (turned into UTF-16 on Windows).
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / fs::path(u8"módulos ü 模块");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path copy = folder / fs::path(kModulePath).filename();
  fs::copy_file(kModulePath, copy);
  const std::u8string utf8 = copy.u8string();
  const std::string path(utf8.begin(), utf8.end());
  {
    auto module = load(path);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_TRUE(mapped(path.c_str()));
    EXPECT_THAT(log, ElementsAre("Corvane loaded."));
  }
  EXPECT_FALSE(mapped(path.c_str()));
  fs::remove_all(folder);  // unloaded: Windows lets it go
}

struct RefusedCase {
  const char* path;
  const char* prefix;  // how the refusal starts
  const char* reason;
};

TEST_F(ModuleLoaderTest, RefusesFilesThatAreNotPlugins) {
  const RefusedCase cases[] = {
      {CORVANE_SOURCE_DIR "/no/such/module.so", "cannot open module", "cannot open module"},
#ifdef _WIN32
      {CORVANE_SOURCE_DIR "/tests/CMakeLists.txt", "refused module", "not a PE file"},
#else
      {CORVANE_SOURCE_DIR "/tests/CMakeLists.txt", "refused module", "not an ELF file"},
#endif
      {FIXTURE_NO_RECORD_PATH, "refused module", "no exported record \"exports\""},
      {FIXTURE_WRONG_API_PATH, "refused module", "API version 72, expected 73"},
      {FIXTURE_NO_CREATE_PATH, "refused module", "no create or destroy function"},
      {FIXTURE_EMPTY_PLUGIN_PATH, "refused module", "create returned no plugin"},
      {CORVANE_SOURCE_DIR "/tests", "refused module", "not a regular file"},
#ifndef _WIN32
      // Only the ELF symbol table records a symbol's size; a DLL's export table does not.
      {FIXTURE_SHORT_RECORD_PATH, "refused module",
       "bytes, expected 64"},  // 8 bytes; more with a sanitizer's padding, still too few
      {"/dev/zero", "refused module", "not a regular file"},
#endif
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(load(c.path), nullptr);
    EXPECT_THAT(error, ::testing::StartsWith(c.prefix));
    EXPECT_THAT(error, HasSubstr(c.reason));
    EXPECT_THAT(error, HasSubstr(c.path));
    EXPECT_FALSE(mapped(c.path));
  }
  EXPECT_THAT(log, IsEmpty());
  // The host is still fit to load the real module.
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_THAT(log, ElementsAre("Corvane loaded."));
}

// A copy of the module, changed by a test: bytes are read and written as a whole.
class ModuleCopy {
 public:
  explicit ModuleCopy(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("velkor_" + name + "_" + std::to_string(getpid()) + ".so")) {
    std::ifstream in(kModulePath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ~ModuleCopy() { std::filesystem::remove(path_); }
  std::string write() const {
    std::ofstream(path_, std::ios::binary).write(bytes.data(), std::ssize(bytes));
    return path_.string();
  }
  template <typename T>
  void put(std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
  }
  template <typename T>
  T get(std::size_t offset) const {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  }

  std::vector<char> bytes;

 private:
  std::filesystem::path path_;
};

struct ForgedCase {
  const char* name;
  std::function<void(ModuleCopy&)> change;
  const char* reason;
};

#ifdef _WIN32
// Where a PE file's header starts (the DOS header's e_lfanew), and its first section's entry.
std::size_t peHeader(const ModuleCopy& m) {
  std::uint32_t offset = 0;
  std::memcpy(&offset, m.bytes.data() + 0x3C, sizeof offset);
  return offset;
}
std::size_t firstSection(const ModuleCopy& m) {
  std::uint16_t optionalSize = 0;
  std::memcpy(&optionalSize, m.bytes.data() + peHeader(m) + 20, sizeof optionalSize);
  return peHeader(m) + 24 + optionalSize;
}
#else
template <typename Header>
Header headerAt(const ModuleCopy& m, std::size_t offset) {
  Header header{};
  std::memcpy(&header, m.bytes.data() + offset, sizeof header);
  return header;
}
// Where the program header of the first loadable segment lies in the file.
std::size_t firstLoadSegment(const ModuleCopy& m) {
  const auto file = headerAt<Elf64_Ehdr>(m, 0);
  for (std::size_t i = 0; i < file.e_phnum; ++i) {
    const std::size_t at = file.e_phoff + i * sizeof(Elf64_Phdr);
    if (headerAt<Elf64_Phdr>(m, at).p_type == PT_LOAD) return at;
  }
  return 0;
}
// Where the header of the first section with data in the file lies.
std::size_t firstSectionWithData(const ModuleCopy& m) {
  const auto file = headerAt<Elf64_Ehdr>(m, 0);
  for (std::size_t i = 0; i < file.e_shnum; ++i) {
    const std::size_t at = file.e_shoff + i * sizeof(Elf64_Shdr);
    const auto section = headerAt<Elf64_Shdr>(m, at);
    if (section.sh_type != SHT_NULL && section.sh_type != SHT_NOBITS && section.sh_size > 0) {
      return at;
    }
  }
  return 0;
}
#endif

// A cut or forged file must be refused before the system's loader maps it: the Linux loader
// reads past the end of a cut file and dies of SIGBUS.
TEST_F(ModuleLoaderTest, RefusesCutAndForgedLibrariesBeforeTheLoaderSeesThem) {
#ifdef _WIN32
  const ForgedCase cases[] = {
      {"empty", [](ModuleCopy& m) { m.bytes.clear(); }, "not a PE file"},
      {"cut in the DOS header", [](ModuleCopy& m) { m.bytes.resize(40); }, "not a PE file"},
      {"PE header far out", [](ModuleCopy& m) { m.put<std::uint32_t>(0x3C, 0xFFFFFFF0u); },
       "not a PE file"},
      {"cut in half", [](ModuleCopy& m) { m.bytes.resize(m.bytes.size() / 2); },
       "a section beyond the end of the file"},
      {"other machine",  // IMAGE_FILE_MACHINE_I386
       [](ModuleCopy& m) { m.put<std::uint16_t>(peHeader(m) + 4, 0x014C); },
       "a PE file for another machine"},
      {"an executable",  // IMAGE_FILE_DLL cleared
       [](ModuleCopy& m) { m.bytes[peHeader(m) + 23] &= ~0x20; }, "not a DLL"},
      {"section far out",
       [](ModuleCopy& m) { m.put<std::uint32_t>(firstSection(m) + 20, 0x7FFFFFF0u); },
       "a section beyond the end of the file"},
      {"section table far out",
       [](ModuleCopy& m) { m.put<std::uint16_t>(peHeader(m) + 20, 0xFFF0); },
       "section headers beyond the end of the file"},
  };
#else
  const ForgedCase cases[] = {
      {"empty", [](ModuleCopy& m) { m.bytes.clear(); }, "not an ELF file"},
      {"cut in the header", [](ModuleCopy& m) { m.bytes.resize(40); }, "not an ELF file"},
      {"header only", [](ModuleCopy& m) { m.bytes.resize(64); }, "program headers"},
      {"cut in half", [](ModuleCopy& m) { m.bytes.resize(m.bytes.size() / 2); },
       "beyond the end of the file"},
      {"last byte cut", [](ModuleCopy& m) { m.bytes.pop_back(); }, "beyond the end of the file"},
      {"other machine", [](ModuleCopy& m) { m.put<std::uint16_t>(18, 40); },  // EM_ARM
       "an ELF file for another machine"},
      {"32-bit class", [](ModuleCopy& m) { m.bytes[4] = 1; }, "an ELF file for another machine"},
      {"big-endian", [](ModuleCopy& m) { m.bytes[5] = 2; }, "an ELF file for another machine"},
      {"an executable", [](ModuleCopy& m) { m.put<std::uint16_t>(16, 2); },
       "not an ELF shared library"},
      {"program headers far out", [](ModuleCopy& m) { m.put<std::uint64_t>(32, ~0ull - 8); },
       "program headers"},
      {"section headers far out", [](ModuleCopy& m) { m.put<std::uint64_t>(40, 1ull << 40); },
       "section headers beyond the end of the file"},
      {"loadable segment larger in the file than in memory",
       [](ModuleCopy& m) {
         const std::size_t at = firstLoadSegment(m);
         m.put<std::uint64_t>(at + offsetof(Elf64_Phdr, p_filesz),
                              headerAt<Elf64_Phdr>(m, at).p_memsz + 1);
       },
       "larger in the file than in memory"},
      {"section data beyond the end of the file",
       [](ModuleCopy& m) {
         m.put<std::uint64_t>(firstSectionWithData(m) + offsetof(Elf64_Shdr, sh_offset),
                              m.bytes.size());
       },
       "beyond the end of the file (cut short?)"},
  };
#endif
  for (const ForgedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleCopy copy("forged");
    c.change(copy);
    const std::string path = copy.write();
    EXPECT_EQ(load(path), nullptr);
    EXPECT_THAT(error, ::testing::StartsWith("refused module "));
    EXPECT_THAT(error, HasSubstr(c.reason));
    EXPECT_THAT(error, HasSubstr(path));
    EXPECT_FALSE(mapped(path.c_str()));
  }
  // An unchanged copy loads.
  ModuleCopy copy("unchanged");
  EXPECT_NE(load(copy.write()), nullptr) << error;
}

#ifndef _WIN32
// The file offset of an address of the module's memory image (through its loadable segments).
std::size_t fileOffset(const ModuleCopy& m, std::uint64_t address) {
  const auto file = headerAt<Elf64_Ehdr>(m, 0);
  for (std::size_t i = 0; i < file.e_phnum; ++i) {
    const auto segment = headerAt<Elf64_Phdr>(m, file.e_phoff + i * sizeof(Elf64_Phdr));
    if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
        address < segment.p_vaddr + segment.p_filesz)
      return segment.p_offset + (address - segment.p_vaddr);
  }
  return 0;
}
// Where the value of the module's first dynamic entry with the tag lies in the file; 0 for none.
std::size_t dynamicValue(const ModuleCopy& m, std::int64_t tag) {
  const auto file = headerAt<Elf64_Ehdr>(m, 0);
  for (std::size_t i = 0; i < file.e_phnum; ++i) {
    const auto segment = headerAt<Elf64_Phdr>(m, file.e_phoff + i * sizeof(Elf64_Phdr));
    if (segment.p_type != PT_DYNAMIC) continue;
    for (std::size_t at = segment.p_offset;
         at + sizeof(Elf64_Dyn) <= segment.p_offset + segment.p_filesz; at += sizeof(Elf64_Dyn)) {
      const auto entry = headerAt<Elf64_Dyn>(m, at);
      if (entry.d_tag == tag) return at + offsetof(Elf64_Dyn, d_un);
      if (entry.d_tag == DT_NULL) break;
    }
  }
  return 0;
}

// A dynamic section whose tables lie outside the module's segments is refused before the
// system's loader follows it: each entry forged alone.
TEST_F(ModuleLoaderTest, RefusesForgedDynamicSections) {
  constexpr std::uint64_t kFar = std::uint64_t{1} << 40;
  struct DynamicCase {
    std::int64_t tag;
    std::uint64_t value;
    const char* reason;
  };
  const DynamicCase cases[] = {
      {DT_SYMTAB, kFar, "symbol table outside the module"},
      {DT_STRTAB, kFar, "string table outside the module"},
      {DT_STRSZ, kFar, "string table outside the module"},
      {DT_STRSZ, 1, "outside the string table"},
      {DT_RELA, kFar, "relocations outside the module"},
      {DT_RELASZ, kFar, "relocations outside the module"},
      {DT_JMPREL, kFar, "PLT relocations outside the module"},
      {DT_PLTRELSZ, kFar, "PLT relocations outside the module"},
      {DT_GNU_HASH, kFar, "outside the module"},
      {DT_INIT_ARRAY, kFar, "initializer array outside the module"},
      {DT_INIT_ARRAYSZ, kFar, "initializer array outside the module"},
      {DT_FINI_ARRAY, kFar, "finalizer array outside the module"},
      {DT_VERSYM, kFar, "outside the module"},
      {DT_VERNEED, kFar, "outside the module"},
      {DT_NEEDED, kFar, "a name outside the string table"},
      {DT_SYMENT, 7, "symbol entry size"},
  };
  for (const DynamicCase& c : cases) {
    SCOPED_TRACE(c.tag);
    ModuleCopy copy("forged_dynamic");
    const std::size_t at = dynamicValue(copy, c.tag);
    if (at == 0) continue;  // this build of the module has no such entry
    copy.put<std::uint64_t>(at, c.value);
    const std::string path = copy.write();
    EXPECT_EQ(load(path), nullptr);
    EXPECT_THAT(error, ::testing::StartsWith("refused module " + path +
                                             ": a forged or damaged "
                                             "dynamic section: "));
    EXPECT_THAT(error, HasSubstr(c.reason));
  }
  // The first relocation (a relative one in this module) forged: written far outside, of a
  // type no library uses, counted as relative but not, or relative to an address outside.
  struct RelocationCase {
    std::size_t field;
    std::uint64_t value;
    const char* reason;
  };
  const RelocationCase relocationCases[] = {
      {offsetof(Elf64_Rela, r_offset), kFar, "a relocation that writes outside the module"},
      {offsetof(Elf64_Rela, r_info), ELF64_R_INFO(0, 200), "of a type a library does not use"},
      {offsetof(Elf64_Rela, r_info), ELF64_R_INFO(0, R_X86_64_64),
       "a relocation counted as relative that is not"},
      {offsetof(Elf64_Rela, r_addend), kFar, "a relative relocation to outside the module"},
  };
  for (const RelocationCase& c : relocationCases) {
    SCOPED_TRACE(c.reason);
    ModuleCopy copy("forged_relocation");
    std::uint64_t relocations = 0;
    std::memcpy(&relocations, copy.bytes.data() + dynamicValue(copy, DT_RELA), sizeof relocations);
    const std::size_t first = fileOffset(copy, relocations);
    ASSERT_EQ(ELF64_R_TYPE(copy.get<std::uint64_t>(first + offsetof(Elf64_Rela, r_info))),
              R_X86_64_RELATIVE);
    copy.put<std::uint64_t>(first + c.field, c.value);
    EXPECT_EQ(load(copy.write()), nullptr);
    EXPECT_THAT(error, HasSubstr(c.reason));
  }
}

// Where the program header of the module's loadable segment number n (from 0) lies in the file.
std::size_t loadSegment(const ModuleCopy& m, std::size_t n) {
  const auto file = headerAt<Elf64_Ehdr>(m, 0);
  for (std::size_t i = 0; i < file.e_phnum; ++i) {
    const std::size_t at = file.e_phoff + i * sizeof(Elf64_Phdr);
    if (headerAt<Elf64_Phdr>(m, at).p_type == PT_LOAD && n-- == 0) return at;
  }
  return 0;
}
// The address of the first loadable segment whose flags are exactly these.
std::uint64_t segmentAddress(const ModuleCopy& m, std::uint32_t flags) {
  for (std::size_t n = 0; loadSegment(m, n) != 0; ++n) {
    const auto segment = headerAt<Elf64_Phdr>(m, loadSegment(m, n));
    if (segment.p_flags == flags) return segment.p_vaddr;
  }
  return 0;
}
// Where relocation number index (of DT_RELA) lies in the file.
std::size_t relocationAt(const ModuleCopy& m, std::uint64_t index) {
  return fileOffset(m, m.get<std::uint64_t>(dynamicValue(m, DT_RELA))) + index * sizeof(Elf64_Rela);
}
// Where the relocation that fills the slot at this address lies in the file; 0 for none.
std::size_t relocationOf(const ModuleCopy& m, std::uint64_t slot) {
  const std::uint64_t count = m.get<std::uint64_t>(dynamicValue(m, DT_RELASZ)) / sizeof(Elf64_Rela);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (m.get<std::uint64_t>(relocationAt(m, i) + offsetof(Elf64_Rela, r_offset)) == slot)
      return relocationAt(m, i);
  }
  return 0;
}
// The number of entries of the dynamic symbol table, from its section header.
std::uint64_t dynamicSymbols(const ModuleCopy& m) {
  const auto file = headerAt<Elf64_Ehdr>(m, 0);
  for (std::size_t i = 0; i < file.e_shnum; ++i) {
    const auto section = headerAt<Elf64_Shdr>(m, file.e_shoff + i * sizeof(Elf64_Shdr));
    if (section.sh_type == SHT_DYNSYM) return section.sh_size / sizeof(Elf64_Sym);
  }
  return 0;
}

// Loads the module file in a child process, as a host would, and says what came of it: the
// refusal's message, "loaded", or how the child ended when the system's loader took it down.
std::string loadInChild(const std::string& path) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    Velkor::Host host;
    auto module = Velkor::LoadedModule::load(host, Velkor::ModuleFile::open(path));
    const std::string said = module ? std::string("loaded") : module.message();
    const ssize_t written = write(pipeEnds[1], said.data(), said.size());
    _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string said;
  char buffer[512];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return "no child";
  if (WIFSIGNALED(status))
    return "the loader killed the host: signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the loader ended the host: " + said;
  return said;
}

// Forgeries at the edges of what the loader trusts, each alone: segments that overlap by one
// byte of memory, initializers that are data, the last relocation the loader applies as
// relative without looking, and a symbol just past the table. Each would have the loader run
// data or write through a symbol it reads from past the table.
TEST_F(ModuleLoaderTest, RefusesForgeriesAtTheEdgesOfTheLoadersTables) {
  const ForgedCase cases[] = {
      {"a segment's memory reaching one byte into the next one's",
       [](ModuleCopy& m) {
         // The last two segments: the read-only data's and the writable one's. The one before
         // is lengthened in memory only, so that the file still holds the two apart.
         std::size_t last = 0;
         while (loadSegment(m, last + 1) != 0) ++last;
         const std::size_t before = loadSegment(m, last - 1);
         const auto next = headerAt<Elf64_Phdr>(m, loadSegment(m, last));
         m.put<std::uint64_t>(before + offsetof(Elf64_Phdr, p_memsz),
                              next.p_vaddr - headerAt<Elf64_Phdr>(m, before).p_vaddr + 1);
       },
       "loadable segments overlap"},
      {"an initializer array's slot made the address of writable data",
       [](ModuleCopy& m) {
         const std::size_t slot =
             relocationOf(m, m.get<std::uint64_t>(dynamicValue(m, DT_INIT_ARRAY)));
         m.put<std::uint64_t>(slot + offsetof(Elf64_Rela, r_addend),
                              segmentAddress(m, PF_R | PF_W));
       },
       "an initializer outside the module's code"},
      {"a finalizer array's slot made the address of read-only data",
       [](ModuleCopy& m) {
         const std::size_t slot =
             relocationOf(m, m.get<std::uint64_t>(dynamicValue(m, DT_FINI_ARRAY)));
         m.put<std::uint64_t>(slot + offsetof(Elf64_Rela, r_addend), segmentAddress(m, PF_R));
       },
       "an initializer outside the module's code"},
      {"the initializer function in data",
       [](ModuleCopy& m) {
         m.put<std::uint64_t>(dynamicValue(m, DT_INIT), segmentAddress(m, PF_R));
       },
       "an initializer outside the module's code"},
      {"the last relocation counted as relative made an absolute one",
       [](ModuleCopy& m) {
         const std::uint64_t counted = m.get<std::uint64_t>(dynamicValue(m, DT_RELACOUNT));
         const std::size_t last = relocationAt(m, counted - 1);
         ASSERT_EQ(ELF64_R_TYPE(m.get<std::uint64_t>(last + offsetof(Elf64_Rela, r_info))),
                   R_X86_64_RELATIVE);
         m.put<std::uint64_t>(last + offsetof(Elf64_Rela, r_info), ELF64_R_INFO(0, R_X86_64_64));
       },
       "a relocation counted as relative that is not"},
      {"a relocation of the symbol one past the table",
       [](ModuleCopy& m) {
         // The first relocation after the relative ones names a symbol.
         const std::uint64_t counted = m.get<std::uint64_t>(dynamicValue(m, DT_RELACOUNT));
         const std::size_t first = relocationAt(m, counted);
         const auto info = m.get<std::uint64_t>(first + offsetof(Elf64_Rela, r_info));
         ASSERT_NE(ELF64_R_SYM(info), 0u);
         m.put<std::uint64_t>(first + offsetof(Elf64_Rela, r_info),
                              ELF64_R_INFO(dynamicSymbols(m), ELF64_R_TYPE(info)));
       },
       "a relocation of a symbol the table does not hold"},
  };
  for (const ForgedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleCopy copy("forged_edge");
    ASSERT_NE(dynamicValue(copy, DT_RELACOUNT), 0u) << "the module's relocations are not RELA";
    c.change(copy);
    if (::testing::Test::HasFatalFailure()) return;
    // In a child: what the checker lets through, the loader may crash on.
    const std::string path = copy.write();
    const std::string said = loadInChild(path);
    EXPECT_THAT(said, ::testing::StartsWith("refused module " + path +
                                            ": a forged or damaged dynamic section: "));
    EXPECT_THAT(said, HasSubstr(c.reason));
  }
}

// Single bytes of a small module's ELF header and of the tables its dynamic section points to
// set to other values: each copy is refused or loads, in a child process, and never takes the
// process down. (The module's code is trusted as any host trusts it, and so are where its
// program headers place it: moving a segment within the file is a change of code.)
TEST_F(ModuleLoaderTest, CorruptedBytesOfTheLoadersTablesNeverCrashTheHost) {
  std::ifstream in(FIXTURE_EMPTY_PLUGIN_PATH, std::ios::binary);
  const std::vector<char> original{std::istreambuf_iterator<char>(in), {}};
  ModuleCopy probe("probe");
  probe.bytes = original;
  // The ranges: the header, the symbols' version numbers, and the values of the dynamic entries
  // that place and size the loader's tables. (A symbol's value or hash, a relocation's place, an
  // entry's tag or the address of an initializer changed within the module are changes of what
  // the module does, as a change of its code is.)
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  const auto file = headerAt<Elf64_Ehdr>(probe, 0);
  ranges.emplace_back(0, sizeof(Elf64_Ehdr));
  for (std::size_t i = 0; i < file.e_shnum; ++i) {
    const auto section = headerAt<Elf64_Shdr>(probe, file.e_shoff + i * sizeof(Elf64_Shdr));
    switch (section.sh_type) {
      case SHT_GNU_versym:
        ranges.emplace_back(section.sh_offset, section.sh_offset + section.sh_size);
        break;
      default:
        break;
    }
  }
  for (const std::int64_t tag :
       {DT_SYMTAB, DT_STRTAB, DT_STRSZ, DT_SYMENT, DT_RELA, DT_RELASZ, DT_RELAENT, DT_JMPREL,
        DT_PLTRELSZ, DT_GNU_HASH, DT_INIT_ARRAY, DT_INIT_ARRAYSZ, DT_FINI_ARRAY, DT_FINI_ARRAYSZ,
        DT_VERSYM, DT_VERNEED, DT_VERNEEDNUM, DT_NEEDED}) {
    if (const std::size_t at = dynamicValue(probe, tag); at != 0) ranges.emplace_back(at, at + 8);
  }
  std::size_t tried = 0, refused = 0;
  for (const auto& [from, to] : ranges) {
    // Each byte with all bits set: a pointer or size sent far out. (One bit flipped can move a
    // table within the module, as a change of its code can break it.)
    for (std::size_t at = from; at < to && at < original.size(); ++at) {
      for (const int change : {0}) {
        ModuleCopy copy("corrupted");
        copy.bytes = original;
        copy.bytes[at] =
            change == 0 ? static_cast<char>(0xff) : static_cast<char>(copy.bytes[at] ^ 0x10);
        const std::string path = copy.write();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          Velkor::Host host;
          auto module = Velkor::LoadedModule::load(host, Velkor::ModuleFile::open(path));
          _exit(module ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "byte " << at << " changed (" << change
                                       << ") crashed the host: signal " << WTERMSIG(status);
        ++tried;
        if (WEXITSTATUS(status) == 1) ++refused;
      }
    }
  }
  EXPECT_GT(tried, 100u);
  EXPECT_GT(refused, 0u);
}
#endif

// A path is always a file path: a bare name is a file in the current folder, never a name to
// search for in the library path, and an empty path names nothing.
TEST_F(ModuleLoaderTest, BareNamesAreFilesInTheCurrentFolder) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velkor_cwd_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(kModulePath, folder / "Corvane.so");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  auto module = load("Corvane.so");
  EXPECT_NE(module, nullptr) << error;
  module.reset();
  // A system library the dynamic loader would find by searching.
  EXPECT_EQ(load("libm.so.6"), nullptr);
  EXPECT_THAT(error, ::testing::StartsWith("cannot open module "));
  EXPECT_THAT(error, HasSubstr("No such file"));
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);

  EXPECT_EQ(load(""), nullptr);
  EXPECT_THAT(error, ::testing::StartsWith("cannot open module "));
  EXPECT_THAT(error, HasSubstr("empty path"));
}

enum class Trigger { None, Command, ValueChange, Event, Frame };

struct HostileCase {
  const char* path;
  Trigger trigger;  // None: the module fails to load
  const char* message;
};

class CountingSink : public Velkor::CanvasSink {
 public:
  void setColor(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void setPosition(Vector2) override {}
  void drawLine(Vector2, Vector2) override { ++lines; }
  void fillBox(Vector2) override {}
  void drawString(std::string_view) override {}
  void drawString(std::string_view, float, float) override {}
  int lines = 0;
};

// Whatever a module throws from, the host goes on: a module that throws while loading is
// refused and leaves nothing behind; one that throws later is reported with its name, nothing
// of it is called again, and it unloads cleanly; the host then loads the real module.
TEST_F(ModuleLoaderTest, AModuleThatThrowsNeverTakesTheHostDown) {
  const HostileCase cases[] = {
      {HOSTILE_CREATE_PATH, Trigger::None, "create threw: hostile failure 1"},
      {HOSTILE_ON_LOAD_PATH, Trigger::None, "onLoad threw: hostile failure 2"},
      {HOSTILE_NESTED_COMMAND_PATH, Trigger::None,
       "onLoad threw: a call it made while loading threw"},
      {HOSTILE_COMMAND_PATH, Trigger::Command,
       "command hostile_command threw: hostile failure 5; the module is stopped"},
      {HOSTILE_VALUE_CHANGED_PATH, Trigger::ValueChange,
       "value change of hostile_value threw: hostile failure 6; the module is stopped"},
      {HOSTILE_HOOK_PATH, Trigger::Event,
       "hook Function Hostile.Event threw: hostile failure 7; the module is stopped"},
      {HOSTILE_DRAWABLE_PATH, Trigger::Frame,
       "drawable threw: hostile failure 8; the module is stopped"},
      // The same places throwing an int, which is no std::exception.
      {HOSTILE_PLAIN_COMMAND_PATH, Trigger::Command,
       "command hostile_command threw: an exception that is not a std::exception; the module is "
       "stopped"},
      {HOSTILE_PLAIN_VALUE_CHANGED_PATH, Trigger::ValueChange,
       "value change of hostile_value threw: an exception that is not a std::exception; the "
       "module is stopped"},
      {HOSTILE_PLAIN_HOOK_PATH, Trigger::Event,
       "hook Function Hostile.Event threw: an exception that is not a std::exception; the module "
       "is stopped"},
      {HOSTILE_PLAIN_DRAWABLE_PATH, Trigger::Frame,
       "drawable threw: an exception that is not a std::exception; the module is stopped"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.path);
    log.clear();
    auto module = load(c.path);
    if (c.trigger == Trigger::None) {
      EXPECT_EQ(module, nullptr);
      EXPECT_THAT(error, ::testing::StartsWith("refused module "));
      EXPECT_THAT(error, HasSubstr(c.path));
      EXPECT_THAT(error, HasSubstr(c.message));
    } else {
      ASSERT_NE(module, nullptr) << error;
      EXPECT_FALSE(module->failed());
      switch (c.trigger) {
        case Trigger::Command:
          EXPECT_TRUE(host.executeLine("hostile_command").ok());
          break;
        case Trigger::ValueChange:
          EXPECT_TRUE(host.executeLine("hostile_value 1").ok());
          break;
        case Trigger::Event:
          host.fireEvent("Function Hostile.Event");
          break;
        case Trigger::Frame:
        case Trigger::None:
          break;
      }
      CountingSink sink;
      host.drawFrame(sink);
      host.drawFrame(sink);  // a failed drawable is not called again
      EXPECT_EQ(sink.lines, c.trigger == Trigger::Frame ? 1 : 0);
      EXPECT_TRUE(module->failed());
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back(), std::string(c.path) + ": " + c.message);
      EXPECT_TRUE(module->unload().ok());
    }
    // Nothing of the module is left.
    EXPECT_EQ(host.drawables().count(), 0u);
    EXPECT_EQ(host.hooks().count("Function Hostile.Event"), 0u);
    EXPECT_EQ(host.console().findCommand("hostile_command"), nullptr);
    EXPECT_FALSE(mapped(c.path));
  }
  log.clear();
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_THAT(log, ElementsAre("Corvane loaded."));
}

TEST_F(ModuleLoaderTest, AModuleThatThrowsWhileUnloadingIsUnloadedAllTheSame) {
  const HostileCase cases[] = {
      {HOSTILE_ON_UNLOAD_PATH, Trigger::None, "onUnload threw: hostile failure 3"},
      {HOSTILE_DESTROY_PATH, Trigger::None, "destroy threw: hostile failure 4"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.path);
    log.clear();
    auto module = load(c.path);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_TRUE(module->unload().is(Velkor::ErrorKind::plugin));
    EXPECT_THAT(log, ElementsAre("hostile loaded", std::string(c.path) + ": " + c.message +
                                                       "; the module is stopped"));
    EXPECT_EQ(host.drawables().count(), 0u);
    EXPECT_EQ(host.console().findCommand("hostile_command"), nullptr);
    EXPECT_FALSE(mapped(c.path));
    EXPECT_TRUE(module->unload().ok());  // a second unload does nothing
  }
}

}  // namespace
