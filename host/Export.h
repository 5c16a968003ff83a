// The one marking for what a plugin module exports: its entry points, its record and the plugin
// base class. Everything else in a module is hidden.
#pragma once

#if defined(_WIN32)
#define VELKOR_EXPORT __declspec(dllexport)
#else
#define VELKOR_EXPORT __attribute__((visibility("default")))
#endif
