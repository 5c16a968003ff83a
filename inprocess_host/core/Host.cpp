// The in-process host and the module wrappers that reach into it.
#include "inprocess_host/core/Host.h"

namespace Velkor {

// The three parts share one handler and one depth counter, so insideModuleCall covers a callback
// run by any of them. The handler keeps this, which holds because a Host cannot be copied.
Host::Host() {
  auto failed = [this](int module, ModuleCall call, std::string_view reason) {
    moduleFailed(module, call, reason);
  };
  hooks_.setFailureHandler(failed, &moduleCalls_);
  drawables_.setFailureHandler(failed, &moduleCalls_);
  console_.setFailureHandler(failed, &moduleCalls_);
}

int Host::addModule(std::string name) {
  // Ids start at 1 and are not reused; 0 is left to the host itself.
  const int module = ++lastModule_;
  names_[module] = name.empty() ? "module " + std::to_string(module) : std::move(name);
  return module;
}

void Host::closeModule(int module) {
  closing_.insert(module);
  console_.closeModule(module);
}

void Host::removeModule(int module) {
  closing_.erase(module);
  console_.forgetModule(module);
  names_.erase(module);
  failed_.erase(module);
}

bool Host::acceptsFrom(int module, std::string_view what) {
  if (closing(module)) return false;
  // An id once given out but without a name belongs to a removed module. With lastModule_ at 3 and
  // module 2 removed, 2 is refused, while 0 and 4 pass.
  if (module > 0 && module <= lastModule_ && !names_.contains(module)) {
    if (lateRegistrations_++ == 0) {
      firstLateRegistration_ = std::string(what) + " by module " + std::to_string(module);
    }
    return false;
  }
  return true;
}

std::string Host::moduleName(int module) const {
  auto it = names_.find(module);
  return it == names_.end() ? "module " + std::to_string(module) : it->second;
}

// A hook Tick of an unnamed module 2 that throws "bad" logs "module 2: hook Tick threw: bad; the
// module is stopped".
void Host::moduleFailed(int module, ModuleCall call, std::string_view reason) {
  std::string line = moduleName(module);
  line.append(": ").append(call.kind);
  if (!call.name.empty()) line.append(" ").append(call.name);
  line.append(" threw: ").append(reason).append("; the module is stopped");
  console_.log(line);
  failed_.insert(module);
  dropModule(module);
}

std::shared_ptr<GameWrapper> Host::makeGameWrapper(int module) {
  return std::make_shared<GameWrapper>(this, module);
}

std::shared_ptr<CVarManagerWrapper> Host::makeCVarManager(int module) {
  return std::make_shared<CVarManagerWrapper>(this, module);
}

// The module's name and failed mark stay until removeModule, so failed() still answers after this.
void Host::dropModule(int module) {
  hooks_.dropModule(module);
  drawables_.dropModule(module);
  console_.dropModule(module);
}

void Host::noteForeignCall(std::string_view call) {
  // fetch_add returns the count before the call, so just one thread sees 0 and stores the name.
  // The lock is for a reader in firstForeignCall at that moment.
  if (foreignCalls_.fetch_add(1) == 0) {
    const std::lock_guard<std::mutex> lock(foreignMutex_);
    firstForeignCall_ = std::string(call);
  }
}

std::string Host::firstForeignCall() const {
  const std::lock_guard<std::mutex> lock(foreignMutex_);
  return firstForeignCall_;
}

void Host::fireEvent(std::string_view eventName, void* params) {
  hooks_.fire(eventName, server().GetGameCar(), params);
}

}  // namespace Velkor
