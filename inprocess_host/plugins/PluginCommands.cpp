// Loading, unloading and reloading plugins while the host runs; see the header.
#include "inprocess_host/plugins/PluginCommands.h"

#include <cctype>
#include <filesystem>
#include <utility>

#include "inprocess_host/module/ModuleFile.h"
#include "inprocess_host/support/NearName.h"

namespace Velkor {
namespace {

constexpr const char* kUsage =
    "usage: plugin load PATH | plugin unload NAME | plugin reload NAME | plugin list";

// Sets a busy flag for the time of one load or unload.
struct Busy {
  bool& flag;
  // Raises the flag for one scope; the destructor lowers it on every way out, early returns
  // included. It sets false instead of restoring the former value, so two of these on one flag
  // must not overlap.
  explicit Busy(bool& f) : flag(f) { flag = true; }
  ~Busy() { flag = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

}  // namespace

// The record's own class name wins; a null or empty one falls back to the file name without folder
// and last extension, so "plugins/Foo.so" gives "Foo".
std::string pluginName(const ExportRecord& record, const std::string& path) {
  const char* className = record.className;
  if (className != nullptr && *className != '\0') return className;
  return std::filesystem::path(path).stem().string();
}

// Unloading calls into the plugins and the host, so the host must still be alive here. A
// destructor cannot return the status, so it is dropped.
PluginCommands::~PluginCommands() {
  (void)unloadAll();
}

void PluginCommands::registerCommand() {
  // The handler captures this, so the object must stay alive and in place for as long as the
  // console can call the command.
  host_.console().registerHostCommand(
      kCommand, [this](const std::vector<std::string>& words) { return run(words); },
      "plugin load PATH | unload NAME | reload NAME | list");
}

Status PluginCommands::refusedNow() const {
  if (busy_)
    return fail(Velkor::ErrorKind::usage, "plugin: a plugin is being loaded or unloaded, refused");
  // Unloading from inside a plugin's callback could unmap the very code the call has to return
  // into.
  if (host_.insideModuleCall()) {
    return fail(Velkor::ErrorKind::usage,
                "plugin: refused inside a plugin's own command or hook; type it at the console");
  }
  return {};
}

// The list changes only after the last step that can refuse, so a failed load leaves it as it was.
// The plugin's onLoad runs while busy_ is set; afterLoad runs once it is cleared.
Result<LoadedModule*> PluginCommands::load(const std::string& path) {
  if (Status now = refusedNow(); !now) return now;
  std::unique_ptr<LoadedModule> module;
  std::string name;
  {
    Busy busy(busy_);
    // One file is one plugin, whatever path names it: refused before anything of it runs.
    auto sameFile = [this](const FileIdentity& identity) -> Status {
      for (const Entry& entry : modules_) {
        if (entry.module->identity() == identity) {
          return fail(Velkor::ErrorKind::module,
                      "it is the file of the plugin " + entry.name + ", loaded already");
        }
      }
      return {};
    };
    Result<std::unique_ptr<ModuleFile>> file = ModuleFile::open(path, sameFile);
    if (!file) return file.status();
    // Checked before the plugin is created: two plugins of one name could not be told apart.
    name = pluginName((*file)->record(), path);
    // An index equal to the size means the name is free. On refusal the opened file is closed as
    // it goes out of scope, with create never called.
    if (indexOf(name) != modules_.size()) {
      return fail(Velkor::ErrorKind::module,
                  "refused module " + path + ": a plugin named " + name + " is loaded already");
    }
    Result<std::unique_ptr<LoadedModule>> loaded = LoadedModule::load(host_, std::move(file));
    if (!loaded) return loaded.status();
    module = std::move(loaded).value();
  }
  modules_.push_back({std::move(module), path, std::move(name)});
  // This refers to the module itself, not to its list entry, so it and the returned pointer
  // survive the vector growing; they end when the plugin is unloaded.
  LoadedModule& loaded = *modules_.back().module;
  if (afterLoad) afterLoad(loaded, modules_.back().name);
  return &loaded;
}

// Exact, case-sensitive match; the list's size stands for "not found", and callers must test for
// it before indexing.
std::size_t PluginCommands::indexOf(std::string_view name) const {
  for (std::size_t i = 0; i < modules_.size(); ++i) {
    if (modules_[i].name == name) return i;
  }
  return modules_.size();
}

LoadedModule* PluginCommands::find(std::string_view name) const {
  const std::size_t index = indexOf(name);
  return index == modules_.size() ? nullptr : modules_[index].module.get();
}

Status PluginCommands::noPlugin(std::string_view name) const {
  std::vector<std::string> names;
  for (const Entry& entry : modules_) names.push_back(entry.name);
  // A name that differs only in case is meant, however long; else the nearest typo.
  std::string near;
  for (const std::string& known : names) {
    // The sizes are compared first because std::equal reads as many characters from name as known
    // has. With "Foo" loaded, "foo" matches here and is suggested.
    if (known.size() == name.size() &&
        std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
          // tolower is undefined for negative values, which a plain char can hold, hence the
          // casts.
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      near = known;
      break;
    }
  }
  if (near.empty()) near = nearestName(name, names);
  return fail(Velkor::ErrorKind::unknown,
              "plugin: no plugin named " + std::string(name) +
                  (near.empty() ? std::string() : " (did you mean " + near + "?)"));
}

// Expects a valid index and leaves the checks of refusedNow to its callers. The entry is gone
// afterwards even when a failure is returned.
Status PluginCommands::unloadEntry(std::size_t index) {
  // Runs while the plugin is still listed and working, before onUnload.
  if (beforeUnload) beforeUnload(*modules_[index].module, modules_[index].name);
  // Taken off the list before onUnload runs, so no lookup finds a half-unloaded plugin.
  Entry entry = std::move(modules_[index]);
  modules_.erase(modules_.begin() + static_cast<std::ptrdiff_t>(index));
  const std::string& name = entry.name;
  Status unloaded;
  {
    Busy busy(busy_);
    unloaded = entry.module->unload();
  }
  if (!unloaded) {
    return fail(unloaded.kind(),
                "plugin " + name + " threw while unloading (see the log); it is unloaded");
  }
  return {};
}

Status PluginCommands::unload(std::string_view name) {
  if (Status now = refusedNow(); !now) return now;
  const std::size_t index = indexOf(name);
  if (index == modules_.size()) return noPlugin(name);
  return unloadEntry(index);
}

Result<std::string> PluginCommands::reload(std::string_view name) {
  if (Status now = refusedNow(); !now) return now;
  const std::size_t index = indexOf(name);
  if (index == modules_.size()) return noPlugin(name);
  // The id, path and values are copied now because unloading destroys the entry and drops the
  // module's variables.
  const int module = modules_[index].module->module();
  const std::string path = modules_[index].path;
  // The values of its console variables, to set again once it is back.
  std::vector<std::pair<std::string, std::string>> values;
  for (const std::string& variable : host_.console().cvarNames()) {
    const CVarEntry* entry = host_.console().findCvar(variable);
    if (entry->module == module) values.emplace_back(variable, entry->value);
  }
  // A failure is kept, not returned: the plugin is unloaded even if it threw, so loading goes on
  // and the throw is reported at the end.
  Status unloaded = unloadEntry(index);
  // load appends, so the plugin moves to the end: reloading A in A, B gives B, A.
  Result<LoadedModule*> loaded = load(path);
  if (!loaded) {
    return fail(Velkor::ErrorKind::module,
                "plugin: " + std::string(name) +
                    " is unloaded, and loading it again failed: " + loaded.message());
  }
  // The file may hold another plugin now: the variables go back only to the same one.
  const std::string now = modules_.back().name;
  if (now != name) values.clear();
  // Set as a settings file sets them: value-changed callbacks see each one.
  const int reloaded = (*loaded)->module();
  for (const auto& [variable, value] : values) {
    CVarWrapper cvar = host_.console().getCvar(reloaded, variable);
    // Variables that come back null are skipped, and so are equal values, which spares needless
    // callbacks: saved "7" over a new "5" is set, over "7" it is not.
    if (!cvar.IsNull() && cvar.getStringValue() != value) cvar.setValue(value);
  }
  if (!unloaded) {
    return fail(Velkor::ErrorKind::plugin, "plugin " + std::string(name) +
                                               " threw while unloading (see the log); " + now +
                                               " is loaded again from " + path);
  }
  return now;
}

// Goes from the last loaded to the first. A plugin that throws still leaves the list, so the rest
// get their turn; the messages are joined with "; ".
Status PluginCommands::unloadAll() {
  std::string failed;
  while (!modules_.empty()) {
    if (Status status = unloadEntry(modules_.size() - 1); !status) {
      failed += (failed.empty() ? "" : "; ") + status.message();
    }
  }
  return failed.empty() ? Status() : fail(Velkor::ErrorKind::plugin, failed);
}

std::vector<std::string> PluginCommands::list() const {
  std::vector<std::string> lines;
  for (const Entry& entry : modules_) {
    const char* version = entry.module->exports().version;
    lines.push_back(entry.name + " " +
                    (version != nullptr && *version != '\0' ? version : "(no version)") + " (" +
                    entry.path + ")");
  }
  return lines;
}

Status PluginCommands::run(const std::vector<std::string>& words) {
  Console& console = host_.console();
  const std::string action = words.size() > 1 ? words[1] : std::string();
  const bool takesName = action == "load" || action == "unload" || action == "reload";
  // words[0] is the command itself, so "plugin load PATH" is three words and "plugin list" two;
  // any other count or action gets the usage text.
  if ((takesName && words.size() != 3) || (action == "list" && words.size() != 2) ||
      (!takesName && action != "list")) {
    return fail(Velkor::ErrorKind::usage, kUsage);
  }
  if (action == "list") {
    // Only busy_ blocks listing; it changes nothing, so a plugin's own command may ask for it.
    // refusedNow tests busy_ first, so its busy message is the one returned.
    if (busy_) return refusedNow();  // as every request while a plugin loads or unloads
    const std::vector<std::string> lines = list();
    for (const std::string& line : lines) console.log(line);
    console.log(std::to_string(lines.size()) + (lines.size() == 1 ? " plugin" : " plugins"));
    return {};
  }
  if (action == "load") {
    Result<LoadedModule*> loaded = load(words[2]);
    if (!loaded) return loaded.status();
    console.log("plugin " + modules_.back().name + " loaded from " + words[2]);
    return {};
  }
  if (action == "unload") {
    Status status = unload(words[2]);
    if (status) console.log("plugin " + words[2] + " unloaded");
    return status;
  }
  // Also fails when the old plugin threw while unloading though the new one is running; the
  // message then says so.
  Result<std::string> reloaded = reload(words[2]);
  if (!reloaded) return reloaded.status();
  console.log("plugin " + words[2] + " reloaded" +
              (*reloaded == words[2] ? std::string() : ": the file now holds " + *reloaded));
  return {};
}

}  // namespace Velkor
