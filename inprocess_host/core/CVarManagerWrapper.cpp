// Console handles of a module: log, commands and console variables, kept by the host under the
// module's id.
#include "host/CVarManagerWrapper.h"

#include "inprocess_host/core/Host.h"

// Passes a module's calls on to the host's console, adding module_ to registrations and lookups so
// that the console knows whose they are and can drop them with the module.
void CVarManagerWrapper::log(const std::string& text) {
  host_->console().log(text);
}

void CVarManagerWrapper::registerNotifier(const std::string& name,
                                          std::function<void(std::vector<std::string>)> callback,
                                          const std::string& description,
                                          std::uint8_t permissions) {
  host_->console().registerNotifier(module_, name, std::move(callback), description, permissions);
}

CVarWrapper CVarManagerWrapper::registerCvar(const std::string& name,
                                             const std::string& defaultValue,
                                             const std::string& description, bool searchable,
                                             bool hasMin, float min, bool hasMax, float max,
                                             bool saveToCfg) {
  // The braces fill CVarRegistration by position, so this order must follow the order of its
  // fields; two swapped strings would still compile.
  return host_->console().registerCvar(
      module_, {name, defaultValue, description, searchable, hasMin, min, hasMax, max, saveToCfg});
}

CVarWrapper CVarManagerWrapper::getCvar(std::string_view name) {
  return host_->console().getCvar(module_, name);
}

// Runs the command before returning, and nested calls count towards the console's limit. The
// module gets no result, so it cannot tell a refused command from one that ran.
void CVarManagerWrapper::executeCommand(const std::string& command, bool /*log*/) {
  (void)host_->console().executeLine(command);  // the console logs a refusal
}
