// The module's exported entry points and record, as the host finds them by name.
#pragma once

#include "host/Export.h"
#include "host/ExportRecord.h"

extern "C" {
// The module's one plugin handle, creating the plugin on first use.
VELKOR_EXPORT Velkor::PluginHandle* getPlugin();
// Releases the module's plugin handle.
VELKOR_EXPORT void deleteMe();
VELKOR_EXPORT extern const Velkor::ExportRecord exports;
}
