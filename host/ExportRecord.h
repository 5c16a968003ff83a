// The record a plugin module exports under the name "exports" to describe itself.
// 64 bytes, little-endian, 64-bit pointers; texts are NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/VelkorPlugin.h"

namespace Velkor {

inline constexpr std::int32_t kApiVersion = 73;
inline constexpr const char* kExportRecordSymbol = "exports";

using PluginHandle = std::shared_ptr<Plugin::VelkorPlugin>;
// Returns the module's one plugin handle, creating the plugin on first use.
using CreatePluginFunction = PluginHandle* (*)();
// Releases the module's plugin handle.
using DestroyPluginFunction = void (*)();

struct ExportRecord {
  std::int32_t apiVersion;
  std::int32_t padding0;
  const char* sourcePath;
  const char* className;
  const char* displayName;
  const char* version;
  std::uint32_t typeFlags;
  std::uint32_t padding1;
  CreatePluginFunction create;
  DestroyPluginFunction destroy;
};

static_assert(sizeof(ExportRecord) == 64);
static_assert(offsetof(ExportRecord, apiVersion) == 0);
static_assert(offsetof(ExportRecord, sourcePath) == 8);
static_assert(offsetof(ExportRecord, className) == 16);
static_assert(offsetof(ExportRecord, displayName) == 24);
static_assert(offsetof(ExportRecord, version) == 32);
static_assert(offsetof(ExportRecord, typeFlags) == 40);
static_assert(offsetof(ExportRecord, create) == 48);
static_assert(offsetof(ExportRecord, destroy) == 56);

}  // namespace Velkor
