// Hooking the game's per-tick car-input event, shared by every exercise.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/GameWrapper.h"

void hookVehicleInput(std::shared_ptr<GameWrapper> gameWrapper,
                      std::function<void(const std::string&)> callback);
void unhookVehicleInput(std::shared_ptr<GameWrapper> gameWrapper);
