// Console handles of a module: log, commands and console variables, kept by the host under the
// module's id.
#include "host/CVarManagerWrapper.h"

#include "inprocess_host/core/Host.h"

// Like the other calls here, it first asks the host whether this is the thread that made it. From
// another thread the text is dropped and the call only counted, so the console's state stays with
// one thread.
void CVarManagerWrapper::log(const std::string& text) {
  if (!host_->onHostThread("CVarManagerWrapper::log")) return;
  host_->console().log(text);
}

void CVarManagerWrapper::registerNotifier(const std::string& name,
                                          std::function<void(std::vector<std::string>)> callback,
                                          const std::string& description,
                                          std::uint8_t permissions) {
  // The thread check has to come first: acceptsFrom reads and changes plain members of the host
  // that no lock protects.
  if (!host_->onHostThread("CVarManagerWrapper::registerNotifier") ||
      !host_->acceptsFrom(module_, "command " + name)) {
    return;
  }
  host_->console().registerNotifier(module_, name, std::move(callback), description, permissions);
}

CVarWrapper CVarManagerWrapper::registerCvar(const std::string& name,
                                             const std::string& defaultValue,
                                             const std::string& description, bool searchable,
                                             bool hasMin, float min, bool hasMax, float max,
                                             bool saveToCfg) {
  if (!host_->onHostThread("CVarManagerWrapper::registerCvar") ||
      !host_->acceptsFrom(module_, "variable " + name)) {
    return {};
  }
  // The braces fill CVarRegistration by position, so the order must follow its fields; two strings
  // or two flags swapped would still compile.
  return host_->console().registerCvar(
      module_, {name, defaultValue, description, searchable, hasMin, min, hasMax, max, saveToCfg});
}

CVarWrapper CVarManagerWrapper::getCvar(std::string_view name) {
  // A lookup leaves no callback behind, so acceptsFrom is not asked.
  if (!host_->onHostThread("CVarManagerWrapper::getCvar")) return {};
  return host_->console().getCvar(module_, name);
}

// The caller learns nothing of a refusal, and its log argument has no effect.
void CVarManagerWrapper::executeCommand(const std::string& command, bool /*log*/) {
  if (!host_->onHostThread("CVarManagerWrapper::executeCommand")) return;
  (void)host_->console().executeLine(command);  // the console logs a refusal
}
