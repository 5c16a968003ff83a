// The base class of every plugin. The host fills in both handles before it calls onLoad.
#pragma once

#include <memory>

#include "CVarManagerWrapper.h"
#include "GameWrapper.h"

namespace Velkor::Plugin {

class VelkorPlugin {
 public:
  VelkorPlugin();
  VelkorPlugin(const VelkorPlugin& other);
  VelkorPlugin& operator=(const VelkorPlugin& other);
  ~VelkorPlugin();  // releases gameWrapper, then cvarManager

  virtual void onLoad();
  virtual void onUnload();

  // Declared in this order so that destruction releases gameWrapper first.
  std::shared_ptr<CVarManagerWrapper> cvarManager;
  std::shared_ptr<GameWrapper> gameWrapper;
};

}  // namespace Velkor::Plugin
