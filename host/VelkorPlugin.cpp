// The plugin base class. Compiled into each plugin module, which exports it.
#include "host/VelkorPlugin.h"

namespace Velkor::Plugin {

VelkorPlugin::VelkorPlugin() = default;
VelkorPlugin::VelkorPlugin(const VelkorPlugin& other) = default;
VelkorPlugin& VelkorPlugin::operator=(const VelkorPlugin& other) = default;
VelkorPlugin::~VelkorPlugin() = default;

void VelkorPlugin::onLoad() {}
void VelkorPlugin::onUnload() {}

}  // namespace Velkor::Plugin
