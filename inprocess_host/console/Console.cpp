// The host console; the rules are in the header.
#include "inprocess_host/console/Console.h"

#include <algorithm>

#include "inprocess_host/console/ConsoleLine.h"
#include "inprocess_host/support/NearName.h"
#include "inprocess_host/support/TextConversion.h"

namespace Velkor {

// Counts console work in progress in nesting_. tryWords and setValue each hold one while they run,
// so a callback that runs a command or sets a variable from inside adds to the same count. A line
// that sets a variable takes two levels, one in each. The holder has to test refused and leave.
struct Console::NestingGuard {
  Console& console;
  bool refused;
  explicit NestingGuard(Console& c) : console(c), refused(c.nesting_ >= kMaxNesting) {
    if (refused) {
      console.log("console: commands nested too deeply, refused");
    } else {
      ++console.nesting_;
    }
  }
  ~NestingGuard() {
    // A refused guard added nothing, so it takes nothing off; otherwise the count would sink below
    // the real depth.
    if (!refused) --console.nesting_;
  }
};

void Console::log(std::string_view line) {
  if (logSink_) logSink_(line);
}

namespace {
// Keeps the text and its three readings in step, so a value must change through here and not by
// writing entry.value alone.
void assign(CVarEntry& entry, std::string_view value) {
  entry.value.assign(value);
  entry.intValue = textToInt(value);
  entry.floatValue = textToFloat(value);
  entry.boolValue = textToBool(value);
}
}  // namespace

CVarWrapper Console::registerCvar(int module, CVarRegistration registration) {
  if (closing_.contains(module)) return CVarWrapper();  // its library is being released
  auto it = cvars_.find(registration.name);
  if (it != cvars_.end()) {
    CVarEntry& entry = *it->second;
    if (entry.module != module) {
      // Another's variable stays its own: taking it over would drop it, with the owner's
      // callbacks, when this module unloads.
      log("console: " + registration.name +
          " is a console variable of another module; registration refused, it is shared as "
          "it is");
      // getCvar also makes the asking module a holder, so the shared entry outlives its owner's
      // unloading.
      return getCvar(module, registration.name);
    }
    // Registering again replaces the default and description but not the value or listeners: a
    // variable set to "5" keeps "5" when its default changes from "1" to "2".
    entry.registration = std::move(registration);
    // Module 0 is not recorded because forgetModule never takes it out again; a retired variable
    // with such a holder would never be freed.
    if (module != 0) entry.holders.insert(module);
    return CVarWrapper(this, &entry, module);
  }
  auto entry = std::make_unique<CVarEntry>();
  // The default has to be read before the next line moves the registration away.
  assign(*entry, registration.defaultValue);
  entry->registration = std::move(registration);
  entry->module = module;
  if (module != 0) entry->holders.insert(module);
  // Handles carry this address. The map owns the entry through a pointer, so the address holds
  // while the map grows and when dropVariables moves the entry to retired_.
  CVarEntry* raw = entry.get();
  cvars_.emplace(raw->registration.name, std::move(entry));
  return CVarWrapper(this, raw, module);
}

CVarWrapper Console::getCvar(int module, std::string_view name) {
  auto it = cvars_.find(name);
  if (it == cvars_.end()) return CVarWrapper();
  if (module != 0) it->second->holders.insert(module);
  return CVarWrapper(this, it->second.get(), module);
}

// Records no holder, unlike getCvar, so the pointer alone does not keep a retired variable from
// being freed.
const CVarEntry* Console::findCvar(std::string_view name) const {
  auto it = cvars_.find(name);
  return it == cvars_.end() ? nullptr : it->second.get();
}

std::vector<std::string> Console::cvarNames() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : cvars_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Console::commandNames() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : commands_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// Writes the value first, then tells the listeners, even when the new text equals the old. If a
// listener changes "2" to "3" while hearing of "1" to "2", the inner call tells everyone first
// (old value "2"); the outer loop then goes on with old value "1" while the entry already reads
// "3".
void Console::setValue(CVarEntry& entry, std::string_view value) {
  NestingGuard guard(*this);
  if (guard.refused) return;
  std::string oldValue = entry.value;
  assign(entry, value);
  // Copies of the list and the name: a callback may add listeners, or register the variable
  // again, while it runs.
  const auto listeners = entry.listeners;
  const std::string name = entry.registration.name;
  // Each callback gets a handle of its own module, so that whatever it registers through the
  // handle is dropped with that module.
  for (const auto& listener : listeners) {
    // The loop walks the copied list, so a listener added by a callback first hears the next
    // change.
    guard_.run(listener->module, {"value change of", name},
               [&] { listener->callback(oldValue, CVarWrapper(this, &entry, listener->module)); });
  }
}

void Console::addListener(CVarEntry& entry, int module, CVarChangedCallback callback) {
  if (closing_.contains(module)) return;
  // The callback is handed handles to this entry, so its module counts as a holder from now on.
  if (module != 0) entry.holders.insert(module);
  entry.listeners.push_back(
      std::make_shared<CVarEntry::Listener>(CVarEntry::Listener{module, std::move(callback)}));
}

// Another module's command of the same name is replaced without a message. The new entry carries
// the new module's number, so dropModule for the former owner leaves it in place.
void Console::registerNotifier(int module, std::string_view name, CommandCallback callback,
                               std::string_view description, std::uint8_t permissions) {
  if (closing_.contains(module)) return;  // its library is being released
  if (auto existing = commands_.find(name);
      existing != commands_.end() && existing->second->hostCommand) {
    log("console: " + std::string(name) +
        " is a command of the host, which a module cannot replace; registration refused");
    return;
  }
  // A fresh entry, not the old one rewritten: tryWords may be running the old one and still holds
  // it.
  auto command = std::make_shared<CommandEntry>();
  command->module = module;
  command->callback = std::move(callback);
  command->description.assign(description);
  command->permissions = permissions;
  commands_.insert_or_assign(std::string(name), std::move(command));
}

// Takes the name from whatever command had it. Setting hostCommand is what makes registerNotifier
// refuse the name afterwards and tryWords call it directly, without guard_.
void Console::registerHostCommand(std::string_view name, HostCommand run,
                                  std::string_view description) {
  auto command = std::make_shared<CommandEntry>();
  command->hostCommand = std::move(run);
  command->description.assign(description);
  commands_.insert_or_assign(std::string(name), std::move(command));
}

const CommandEntry* Console::findCommand(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second.get();
}

// Logs the failure and returns it as well, so a caller that prints the status itself should use
// tryLine.
Status Console::executeLine(std::string_view line) {
  Status status = tryLine(line);
  if (!status) log(status.message());
  return status;
}

Status Console::tryLine(std::string_view line) {
  ParsedLine parsed = parseConsoleLine(line);
  if (!parsed.error.empty()) return fail(Velkor::ErrorKind::usage, "console: " + parsed.error);
  return tryWords(std::move(parsed.words));
}

Status Console::executeWords(std::vector<std::string> words) {
  Status status = tryWords(std::move(words));
  if (!status) log(status.message());
  return status;
}

// The first match wins, in the order built-in, command, variable: a command registered as "help"
// is never reached from here, and a variable sharing a command's name can be neither shown nor set
// by a line.
Status Console::tryWords(std::vector<std::string> words) {
  if (words.empty()) return {};
  // Tested ahead of the guard so that the refusal comes back as a status. The guard would log it,
  // and executeWords would then log it a second time.
  if (nesting_ >= kMaxNesting)
    return fail(Velkor::ErrorKind::usage, "console: commands nested too deeply, refused");
  NestingGuard guard(*this);
  const std::string& name = words.front();
  if (const Builtin* builtin = findBuiltin(name)) return (this->*builtin->run)(words);
  if (auto command = commands_.find(name); command != commands_.end()) {
    // Keep the command alive while it runs, even if it is replaced meanwhile.
    std::shared_ptr<CommandEntry> keep = command->second;
    // A host command's own status is passed on; a module's callback gives none, so running it
    // counts as success.
    if (keep->hostCommand) return keep->hostCommand(words);
    const std::string commandName = name;  // the words go to the callback
    guard_.run(keep->module, {"command", commandName},
               [&keep, &words] { keep->callback(std::move(words)); });
    return {};
  }
  if (auto cvar = cvars_.find(name); cvar != cvars_.end()) {
    if (words.size() == 1) {
      log(name + " = \"" + cvar->second->value + "\"");
    } else {
      // Only the first word after the name is the value: NAME 1 2 sets "1".
      setValue(*cvar->second, words[1]);
    }
    return {};
  }
  // Accepted and does nothing. It is tested last, so a command or variable registered under this
  // name goes first.
  if (name == "cl_settings_refreshplugins") return {};
  return fail(Velkor::ErrorKind::unknown, "Unknown command: " + name);
}

std::span<const Console::Builtin> Console::builtins() {
  // Static, because the returned span and the pointers from findBuiltin refer to it after the
  // call.
  static constexpr Builtin kTable[] = {
      {"help", "[NAME]", "this text, or what the command, variable or built-in NAME is",
       &Console::runHelp},
      {"cvarlist", "[PREFIX]",
       "each console variable (starting with PREFIX): value, default, description",
       &Console::runCvarList},
      {"quit", "", "end the run, as the end of the input does", &Console::runQuit},
      {"exit", "", "the same as quit", &Console::runQuit},
  };
  return kTable;
}

const Console::Builtin* Console::findBuiltin(std::string_view name) {
  for (const Builtin& builtin : builtins()) {
    if (builtin.name == name) return &builtin;
  }
  return nullptr;
}

Status Console::runHelp(const std::vector<std::string>& words) {
  if (words.size() > 1) return logHelpOf(words[1]);
  logHelp();
  return {};
}

Status Console::runCvarList(const std::vector<std::string>& words) {
  // Without a word the prefix is empty, which every name starts with, so all are listed.
  logCvarList(words.size() > 1 ? std::string_view(words[1]) : std::string_view());
  return {};
}

Status Console::runQuit(const std::vector<std::string>&) {
  quitRequested_ = true;
  return {};
}

namespace {
// "  help [NAME]" padded to the column where the built-ins' and commands' summaries start.
std::string helpColumn(std::string text) {
  constexpr std::size_t kColumn = 22;
  text.insert(0, "  ");
  // At least one blank follows the text and nothing is cut: "help [NAME]" is 13 long with its
  // indent and is padded to 22, while a text of 25 becomes 26 and pushes its summary right.
  text.resize(std::max(text.size() + 1, kColumn), ' ');
  return text;
}
}  // namespace

void Console::logHelp() {
  log("The console takes one line at a time:");
  log("  COMMAND [ARG ...]   runs a command");
  log("  NAME VALUE          sets the console variable NAME (\"quotes\" keep blanks in VALUE)");
  log("  NAME                shows the value of NAME");
  log("Built-ins:");
  for (const Builtin& builtin : builtins()) {
    std::string usage(builtin.name);
    if (!builtin.arguments.empty()) usage += " " + std::string(builtin.arguments);
    log(helpColumn(usage) + std::string(builtin.summary));
  }
  std::vector<std::string> names;
  for (const auto& [name, entry] : commands_) names.push_back(name);
  std::sort(names.begin(), names.end());
  log("Commands (" + std::to_string(names.size()) + "):");
  for (const std::string& name : names) {
    const std::string& description = commands_.find(name)->second->description;
    log("  " + name + (description.empty() ? "" : "   " + description));
  }
}

// Searches in the same order as tryWords, so help describes what typing the name would reach.
Status Console::logHelpOf(std::string_view name) {
  if (const Builtin* builtin = findBuiltin(name)) {
    std::string usage(builtin->name);
    if (!builtin->arguments.empty()) usage += " " + std::string(builtin->arguments);
    log(usage + ": " + std::string(builtin->summary));
    return {};
  }
  if (const CommandEntry* command = findCommand(name)) {
    // An author's command may come without a description; help says so rather than nothing.
    log(std::string(name) + ": command" +
        (command->description.empty() ? " (no description)" : ": " + command->description));
    return {};
  }
  if (const CVarEntry* entry = findCvar(name)) {
    log(std::string(name) + " = \"" + entry->value + "\" (default \"" +
        entry->registration.defaultValue + "\"): " + entry->registration.description);
    return {};
  }
  return fail(Velkor::ErrorKind::unknown, "help: no command or variable named " +
                                              std::string(name) +
                                              didYouMean(name, completions("")));
}

void Console::logCvarList(std::string_view prefix) {
  std::size_t shown = 0;
  for (const std::string& name : cvarNames()) {
    if (!name.starts_with(prefix)) continue;
    const CVarEntry& entry = *cvars_.find(name)->second;
    log(name + " = \"" + entry.value + "\" (default \"" + entry.registration.defaultValue +
        "\"): " + entry.registration.description);
    ++shown;
  }
  log(std::to_string(shown) + " console variable" + (shown == 1 ? "" : "s") +
      (prefix.empty() ? "" : " starting with " + std::string(prefix)));
}

// Gathers built-ins, commands and variables. An empty prefix gives every name, which logHelpOf and
// nearName use as their candidates.
std::vector<std::string> Console::completions(std::string_view prefix) const {
  std::vector<std::string> names;
  for (const Builtin& builtin : builtins()) {
    if (builtin.name.starts_with(prefix)) names.emplace_back(builtin.name);
  }
  for (const auto& [name, entry] : commands_) {
    if (name.starts_with(prefix)) names.push_back(name);
  }
  for (const auto& [name, entry] : cvars_) {
    if (name.starts_with(prefix)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  // A name can be both a command and a variable. unique removes only neighbouring repeats, so the
  // sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string Console::nearName(std::string_view typed) const {
  return nearestName(typed, completions(""));
}

// Retires the module's variables instead of freeing them, since other modules may still hold
// handles to them. The name is free at once: registering it again makes a new entry, while old
// handles stay with the retired one until forgetModule frees it.
void Console::dropVariables(int module) {
  for (auto it = cvars_.begin(); it != cvars_.end();) {
    if (it->second->module == module) {
      retired_.push_back(std::move(it->second));
      it = cvars_.erase(it);
    } else {
      ++it;
    }
  }
}

// Ends the module's closing state, so it may register again, and takes back its holds. A retired
// variable goes with its last holder: held by modules 2 and 5, it survives forgetModule(2) and is
// freed by forgetModule(5). Call it only when the module's handles are no longer used.
void Console::forgetModule(int module) {
  closing_.erase(module);
  if (module == 0) return;
  for (auto& [name, entry] : cvars_) entry->holders.erase(module);
  std::erase_if(retired_, [module](const std::unique_ptr<CVarEntry>& entry) {
    entry->holders.erase(module);
    return entry->holders.empty();
  });
}

// Removes the module's commands and listeners but not its variables, which dropVariables retires.
// A command running at this moment stays alive through the pointer tryWords keeps.
void Console::dropModule(int module) {
  std::erase_if(commands_, [module](const auto& item) { return item.second->module == module; });
  auto mine = [module](const auto& listener) { return listener->module == module; };
  for (auto& [name, entry] : cvars_) std::erase_if(entry->listeners, mine);
  // A retired variable may still carry the module's callbacks, whose code goes with its library.
  for (auto& entry : retired_) std::erase_if(entry->listeners, mine);
}

}  // namespace Velkor
