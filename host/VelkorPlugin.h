// The base class of every plugin. The host fills in both handles before it calls onLoad.
#pragma once

#include <memory>

#include "host/CVarManagerWrapper.h"
#include "host/Export.h"
#include "host/GameWrapper.h"

namespace Velkor::Plugin {

// Exported by every plugin module, which compiles in its own copy.
class VELKOR_EXPORT VelkorPlugin {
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
