// Reading a console variable by name at the moment its value is needed; nothing is kept.
// The handle is released on return. An unknown name reads as 0, 0.0 or false.
#pragma once

#include <string_view>

#include "exercise/InputStyle.h"
#include "exercise/Settings.h"
#include "host/CVarManagerWrapper.h"

inline bool readBoolSetting(CVarManagerWrapper& cvarManager, std::string_view name) {
  return cvarManager.getCvar(name).getBoolValue();
}
inline int readIntSetting(CVarManagerWrapper& cvarManager, std::string_view name) {
  return cvarManager.getCvar(name).getIntValue();
}
inline float readFloatSetting(CVarManagerWrapper& cvarManager, std::string_view name) {
  return cvarManager.getCvar(name).getFloatValue();
}

// The gates of the input style, read in the order boost, powerslide, steer.
inline StyleGates readStyleGates(CVarManagerWrapper& cvarManager) {
  StyleGates gates;
  gates.boost = readBoolSetting(cvarManager, setting::kGraphBoost);
  gates.powerslide = readBoolSetting(cvarManager, setting::kGraphPowerslide);
  gates.steer = readBoolSetting(cvarManager, setting::kGraphSteer);
  return gates;
}
