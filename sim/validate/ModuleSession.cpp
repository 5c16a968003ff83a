// Loading the module under validation, and reading what the host holds of it.
#include "sim/validate/ModuleSession.h"

#include <algorithm>

#include "inprocess_host/module/ModuleFile.h"
#include "inprocess_host/plugins/PluginCommands.h"
#include "inprocess_host/support/ControlCharacters.h"

namespace sim {

// Keeps one host alive over repeated loads of a module and reports what that host holds. load
// opens the file and turns it into a LoadedModule, unload drops it again, and in between the
// host's log lines run through noteLog into log_, where stopReason looks for the cause of a stop.
// registered counts what belongs to any module, while hookedEvents, commands and variables match
// the current moduleId and so are meant for the time between load and unload.
ModuleSession::ModuleSession(std::string path) : path_(std::move(path)) {
  collectLog();
}

// The sink's lambda holds this object, and log_, declared after host_, is destroyed before it, so
// the sink is cleared before the members go. The unload comes first so that what the module logs
// on its way out is still kept.
ModuleSession::~ModuleSession() {
  if (module_) static_cast<void>(unload());
  host_.setLogSink(nullptr);
}

void ModuleSession::collectLog() {
  host_.setLogSink([this](std::string_view line) { noteLog(line); });
}

void ModuleSession::noteLog(std::string_view line) {
  // Only the last lines matter for a message; a storm of logging keeps the memory flat.
  if (log_.size() >= 256) log_.erase(log_.begin(), log_.begin() + 128);
  // The view is copied into a string of its own. When the 257th line arrives the oldest 128 go
  // first, which leaves 129 with this one.
  log_.emplace_back(line);
}

Velkor::Status ModuleSession::load() {
  if (module_) return Velkor::fail(Velkor::ErrorKind::internal, "the module is loaded already");
  auto loaded = Velkor::LoadedModule::load(host_, Velkor::ModuleFile::open(path_));
  if (!loaded) return loaded.status();
  module_ = std::move(*loaded);
  return {};
}

Velkor::Status ModuleSession::unload() {
  // Unloading with nothing loaded counts as success.
  if (!module_) return {};
  const Velkor::Status unloaded = module_->unload();
  // Dropped even when the unload failed, so that loaded() turns false and a later load is not
  // refused.
  module_.reset();
  if (!unloaded) return unloaded.prefixed("it threw while unloading: ");
  return {};
}

std::string ModuleSession::pluginName() const {
  return module_ ? Velkor::pluginName(module_->exports(), path_) : std::string();
}

// Searches from the newest line back, so the latest throw is the one named, cut to 300. The
// general sentence serves when no kept line tells of a throw.
std::string ModuleSession::stopReason() const {
  for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
    if (it->find(" threw: ") != std::string::npos) return Velkor::excerpt(*it, 300);
  }
  return "a call into it threw";
}

// Does not filter by moduleId(), which is 0 after an unload, just when leftovers matter. Commands
// and variables whose module is 0 belong to no module and are left out.
std::vector<std::string> ModuleSession::registered() {
  std::vector<std::string> found;
  for (const auto& [module, event] : host_.hooks().hooked()) found.push_back("hook " + event);
  if (const std::size_t drawables = host_.drawables().count(); drawables > 0) {
    found.push_back(std::to_string(drawables) + " drawable" + (drawables == 1 ? "" : "s"));
  }
  for (const std::string& name : host_.console().commandNames()) {
    const Velkor::CommandEntry* entry = host_.console().findCommand(name);
    if (entry != nullptr && entry->module != 0) found.push_back("command " + name);
  }
  for (const std::string& name : host_.console().cvarNames()) {
    const Velkor::CVarEntry* entry = host_.console().findCvar(name);
    if (entry != nullptr && entry->module != 0) found.push_back("variable " + name);
  }
  return found;
}

std::vector<std::string> ModuleSession::hookedEvents() {
  std::vector<std::string> events;
  for (const auto& [module, event] : host_.hooks().hooked()) {
    if (module == moduleId() && std::find(events.begin(), events.end(), event) == events.end()) {
      events.push_back(event);
    }
  }
  return events;
}

// With nothing loaded moduleId() is 0, which would match the entries that belong to no module.
std::vector<std::string> ModuleSession::commands() {
  std::vector<std::string> names;
  for (const std::string& name : host_.console().commandNames()) {
    const Velkor::CommandEntry* entry = host_.console().findCommand(name);
    if (entry != nullptr && entry->module == moduleId()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> ModuleSession::variables() {
  std::vector<std::string> names;
  for (const std::string& name : host_.console().cvarNames()) {
    const Velkor::CVarEntry* entry = host_.console().findCvar(name);
    if (entry != nullptr && entry->module == moduleId()) names.push_back(name);
  }
  return names;
}

// Six items with a count of 4 give "a, b, c, d and 2 more"; four items get no ending, and an empty
// list gives an empty text.
std::string listed(const std::vector<std::string>& items, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < count; ++i) {
    if (i > 0) text += ", ";
    text += items[i];
  }
  if (items.size() > count) text += " and " + std::to_string(items.size() - count) + " more";
  return text;
}

}  // namespace sim
