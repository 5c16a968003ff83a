// The module's console: each variable set to odd values and read back, each command run with
// odd arguments, then the saved variables written to a settings file and loaded back into the
// module loaded again.
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "inprocess_host/settings/SettingsFile.h"
#include "sim/validate/CheckStep.h"
#include "sim/validate/Checks.h"
#include "sim/validate/ModuleSession.h"

namespace sim {
namespace {

// Drives a loaded module's console with awkward input and then checks that its saved settings
// survive a reload. In each round the variables take the odd values in a shuffled order and the
// commands run with odd arguments, and the session is asked after each call whether it has
// stopped. The second half changes the variables marked for saving, writes them to a scratch file,
// reloads the module and compares. The first fault ends the check with the name and value that led
// to it.
std::vector<std::string> oddValues() {
  return {"",
          "1e39",
          "1e300",
          "-1",
          "-2147483649",
          "-1e9",
          "abc",
          "0x10",
          "nan",
          "-inf",
          "1,5",
          " 7 ",
          "0",
          std::string(10000, '9'),
          std::string(10000, 'x')};
}

// Odd argument lists of a command, after its name.
std::vector<std::vector<std::string>> oddArguments() {
  // The empty list runs the command by its bare name, and the pair of quotes passes an empty
  // argument through the console's own parsing.
  return {{},
          {"\"\""},
          {"-1"},
          {"1e300"},
          {"nan"},
          {"abc"},
          {"0", "0", "0", "0"},
          {std::string(10000, '7')},
          std::vector<std::string>(100, "1")};
}

// Quotes make empty values and spaces visible, and the cut keeps a 10,000-character value to its
// first 24 characters and three dots.
std::string shown(const std::string& value) {
  return "\"" + (value.size() > 24 ? value.substr(0, 24) + "..." : value) + "\"";
}

}  // namespace

CheckOutcome checkConsole(const CheckContext& context) {
  ModuleSession session(context.options.module);
  Velkor::Console& console = session.host().console();
  // The lists of variables and commands are taken after this, since the module registers them as
  // it loads.
  if (Velkor::Status loaded = session.load(); !loaded) return CheckOutcome::fail(loaded.message());
  const std::vector<std::string> variables = session.variables();
  const std::vector<std::string> commands = session.commands();
  // Seeded from the options, so that a run with the same seed tries the values in the same order
  // and a failure can be repeated.
  std::mt19937_64 random(context.options.seed);
  std::vector<std::string> values = oddValues();
  for (int round = 0; round < context.level.consoleRounds; ++round) {
    std::shuffle(values.begin(), values.end(), random);
    for (const std::string& name : variables) {
      for (const std::string& value : values) {
        // Written before the call, so that if the module crashes in it, the last step in the
        // output names the variable and value.
        checkStep("setting " + name + " to " + shown(value));
        CVarWrapper variable = console.getCvar(0, name);
        if (variable.IsNull()) continue;  // the module dropped it meanwhile
        variable.setValue(value);
        if (session.stopped())
          return CheckOutcome::fail(name + " set to " + shown(value) + ": " + session.stopReason());
        const std::string readBack = variable.getStringValue();
        // The numbers are not compared; the calls only put the conversions through values such as
        // "abc" or "nan".
        static_cast<void>(variable.getFloatValue());
        static_cast<void>(variable.getIntValue());
        if (readBack == value) continue;
        // The module put another value in its place: that value must stand when set again.
        variable.setValue(readBack);
        if (session.stopped())
          return CheckOutcome::fail(name + " set to " + shown(readBack) + ": " +
                                    session.stopReason());
        // A module may limit a value, but the result must be stable. If "1e300" reads back as
        // "100", setting "100" must read "100" again; reading "99" then would fail.
        if (variable.getStringValue() != readBack) {
          return CheckOutcome::fail(name + " set to " + shown(value) + " reads back " +
                                    shown(readBack) + ", and set to that reads back " +
                                    shown(variable.getStringValue()));
        }
      }
    }
    for (const std::string& name : commands) {
      for (const std::vector<std::string>& arguments : oddArguments()) {
        std::string line = name;
        for (const std::string& argument : arguments) line += " " + argument;
        checkStep("running " + shown(line));
        static_cast<void>(console.executeLine(line));  // a refusal is an answer too
        if (session.stopped()) return CheckOutcome::fail(shown(line) + ": " + session.stopReason());
        // A command may unload the module, and then its remaining argument lists are skipped.
        if (!session.loaded()) break;
      }
    }
  }

  // Each saved variable at a value of its own, saved, and read back after a reload.
  checkStep("saving the settings");
  const std::filesystem::path file = std::filesystem::path(context.options.scratch) / "console.cfg";
  std::error_code ignored;
  // Settings left by an earlier run would otherwise be read in below. The error code form does not
  // throw.
  std::filesystem::remove(file, ignored);
  const std::string plugin = session.pluginName();
  Velkor::SettingsFile saving(file.string());
  static_cast<void>(saving.read());
  static_cast<void>(saving.apply(console, plugin, session.moduleId()));
  std::map<std::string, std::string> saved;
  // Asked for again, because the commands run above may have changed which variables exist.
  for (const std::string& name : session.variables()) {
    const Velkor::CVarEntry* entry = console.findCvar(name);
    if (entry == nullptr || !entry->registration.saveToConfig) continue;
    CVarWrapper variable = console.getCvar(0, name);
    // Moves the variable off the value it holds: "1" becomes "0" and anything else "1", so a
    // setting that was not loaded back is more likely to show.
    variable.setValue(variable.getStringValue() == "1" ? "0" : "1");
    // Only the name is noted here; the value is filled in once all the variables have been set.
    saved[name] = {};
  }
  // One variable's callback may change another: what is saved is what they hold now.
  for (auto& [name, value] : saved) value = console.findCvar(name)->value;
  if (auto wrote = saving.save(console, plugin, session.moduleId()); !wrote) {
    return CheckOutcome::fail("saving the settings: " + wrote.message());
  }
  if (Velkor::Status unloaded = session.unload(); !unloaded)
    return CheckOutcome::fail(unloaded.message());
  checkStep("loading the settings back");
  if (Velkor::Status loaded = session.load(); !loaded) return CheckOutcome::fail(loaded.message());
  Velkor::SettingsFile loading(file.string());
  // Problems from reading the file and from applying it are gathered in one list, and the first is
  // reported.
  std::vector<std::string> problems = loading.read();
  for (std::string& problem : loading.apply(console, plugin, session.moduleId()))
    problems.push_back(problem);
  if (!problems.empty())
    return CheckOutcome::fail("loading the settings back: " + problems.front());
  for (const auto& [name, value] : saved) {
    const Velkor::CVarEntry* entry = console.findCvar(name);
    // A variable missing after the reload gets a text of its own, so that it shows as a mismatch
    // in the same message.
    const std::string now = entry == nullptr ? "(no such variable)" : entry->value;
    if (now != value) {
      return CheckOutcome::fail(name + " saved as " + shown(value) + " loads back as " +
                                shown(now));
    }
  }
  if (Velkor::Status unloaded = session.unload(); !unloaded)
    return CheckOutcome::fail(unloaded.message());
  // Picks the singular for exactly one: "1 variable", but "0 variables".
  auto counted = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return CheckOutcome::pass(counted(variables.size(), "variable", "variables") + " and " +
                            counted(commands.size(), "command", "commands") + ", " +
                            counted(saved.size(), "saved setting", "saved settings") +
                            " loaded back unchanged");
}

}  // namespace sim
