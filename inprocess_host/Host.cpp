// The in-process host and the module wrappers that reach into it.
#include "inprocess_host/Host.h"

namespace Velkor {

std::shared_ptr<GameWrapper> Host::makeGameWrapper(int module) {
  return std::make_shared<GameWrapper>(this, module);
}

std::shared_ptr<CVarManagerWrapper> Host::makeCVarManager(int module) {
  return std::make_shared<CVarManagerWrapper>(this, module);
}

void Host::dropModule(int module) {
  hooks_.dropModule(module);
  drawables_.dropModule(module);
  console_.dropModule(module);
}

void Host::fireEvent(std::string_view eventName, void* params) {
  hooks_.fire(eventName, server().GetGameCar(), params);
}

}  // namespace Velkor
