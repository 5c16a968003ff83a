// The module file build/Corvane.so loaded through the host's module loader: its exported
// record and symbols, the plugin handle's life, unloading, and the files the loader refuses.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <optional>

#include "host/GameEvents.h"
#include "inprocess_host/LoadedModule.h"
#include "inprocess_host/ModuleError.h"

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
  // kind and message kept.
  std::unique_ptr<Velkor::LoadedModule> load(const std::string& path) {
    error.clear();
    kind.reset();
    try {
      return Velkor::LoadedModule::load(host, Velkor::ModuleFile::open(path));
    } catch (const Velkor::ModuleError& refused) {
      error = refused.what();
      kind = refused.kind();
      return nullptr;
    }
  }

  // Whether the dynamic loader still has the module file mapped.
  static bool mapped(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
  }

  Velkor::Host host;
  std::vector<std::string> log;
  std::string error;
  std::optional<Velkor::ModuleErrorKind> kind;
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

  void* library = dlopen(kModulePath, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(dlsym(library, "exports"), &record);
  EXPECT_EQ(reinterpret_cast<void*>(record.create), dlsym(library, "getPlugin"));
  EXPECT_EQ(reinterpret_cast<void*>(record.destroy), dlsym(library, "deleteMe"));
  // The plugin base class comes with the module: constructors, assignment, destructor and
  // virtual table of Velkor::Plugin::VelkorPlugin.
  for (const char* symbol :
       {"_ZN6Velkor6Plugin12VelkorPluginC1Ev", "_ZN6Velkor6Plugin12VelkorPluginC1ERKS1_",
        "_ZN6Velkor6Plugin12VelkorPluginaSERKS1_", "_ZN6Velkor6Plugin12VelkorPluginD1Ev",
        "_ZTVN6Velkor6Plugin12VelkorPluginE"}) {
    EXPECT_NE(dlsym(library, symbol), nullptr) << symbol;
  }
  dlclose(library);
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
  host.executeLine("turn_reset");
  EXPECT_THAT(log, ElementsAre("Corvane loaded.", "No active exercise."));
  module->unload();
  EXPECT_THAT(log, ElementsAre("Corvane loaded.", "No active exercise.", "Corvane unloaded."));
}

TEST_F(ModuleLoaderTest, UnloadDropsRegistrationsAndClosesTheModule) {
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  host.executeLine("turn_mode free");  // an exercise with a drawable and a car-input hook
  EXPECT_EQ(host.drawables().count(), 1u);
  const std::shared_ptr<GameWrapper> gameWrapper = module->plugin()->gameWrapper;
  module->unload();
  EXPECT_EQ(module->plugin(), nullptr);
  EXPECT_THAT(log, ElementsAre("Corvane loaded.", "Corvane unloaded."));
  EXPECT_EQ(host.drawables().count(), 0u);
  EXPECT_EQ(host.hooks().count(Velkor::kVehicleInputEvent), 0u);
  EXPECT_EQ(host.hooks().count(Velkor::kGameEventDestroyedEvent), 0u);
  host.executeLine("turn_start_free");
  EXPECT_EQ(log.back(), "Unknown command: turn_start_free");
  host.executeLine("turn_mode off");  // the variable stays; its handler is gone
  EXPECT_EQ(log.back(), "Unknown command: turn_start_free");
  // Nothing of the module, plugin object or exercises, holds the host's handle any more.
  EXPECT_EQ(gameWrapper.use_count(), 1);
  EXPECT_FALSE(mapped(kModulePath));
  module->unload();  // a second unload does nothing
}

TEST_F(ModuleLoaderTest, ClosingTheModuleReleasesItsPluginHandle) {
  // Straight through the dynamic loader, without deleteMe: the module's own handle must go
  // when the library is closed.
  void* library = dlopen(kModulePath, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto* record = static_cast<const Velkor::ExportRecord*>(dlsym(library, "exports"));
  ASSERT_NE(record, nullptr);
  const int module = host.addModule();
  auto gameWrapper = host.makeGameWrapper(module);
  Velkor::PluginHandle* instance = record->create();
  (*instance)->gameWrapper = gameWrapper;
  EXPECT_EQ(gameWrapper.use_count(), 2);
  instance = nullptr;
  dlclose(library);
  EXPECT_FALSE(mapped(kModulePath));
  EXPECT_EQ(gameWrapper.use_count(), 1);
}

TEST_F(ModuleLoaderTest, LoadsAgainAfterUnload) {
  load(kModulePath).reset();
  auto module = load(kModulePath);
  ASSERT_NE(module, nullptr) << error;
  host.executeLine("turn_reset");
  EXPECT_THAT(log, ElementsAre("Corvane loaded.", "Corvane unloaded.", "Corvane loaded.",
                               "No active exercise."));
  EXPECT_EQ(module->plugin().use_count(), 2);
}

TEST_F(ModuleLoaderTest, OpeningChecksTheFileWithoutStartingThePlugin) {
  {
    std::unique_ptr<Velkor::ModuleFile> file = Velkor::ModuleFile::open(kModulePath);
    EXPECT_STREQ(file->record().className, "Corvane");
    EXPECT_EQ(file->name(), kModulePath);
    EXPECT_TRUE(mapped(kModulePath));
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(host.console().findCommand("turn_start_free"), nullptr);
  }
  EXPECT_FALSE(mapped(kModulePath));  // closing the file closes the library
}

struct RefusedCase {
  const char* path;
  Velkor::ModuleErrorKind kind;
  const char* reason;
};

TEST_F(ModuleLoaderTest, RefusesFilesThatAreNotPlugins) {
  const RefusedCase cases[] = {
      {CORVANE_SOURCE_DIR "/no/such/module.so", Velkor::ModuleErrorKind::CannotOpen,
       "cannot open module"},
      {CORVANE_SOURCE_DIR "/tests/CMakeLists.txt", Velkor::ModuleErrorKind::NotAModule,
       "not an ELF file"},
      {FIXTURE_NO_RECORD_PATH, Velkor::ModuleErrorKind::NoRecord, "no exported record \"exports\""},
      {FIXTURE_WRONG_API_PATH, Velkor::ModuleErrorKind::WrongApiVersion,
       "API version 72, expected 73"},
      {FIXTURE_NO_CREATE_PATH, Velkor::ModuleErrorKind::NoEntryPoints,
       "no create or destroy function"},
      {FIXTURE_EMPTY_PLUGIN_PATH, Velkor::ModuleErrorKind::NoPlugin, "create returned no plugin"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(load(c.path), nullptr);
    EXPECT_EQ(kind, c.kind);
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

}  // namespace
