// An exercise that does nothing by itself, so tests can fill its records and call the shared
// operations (recording, analysis, rendering) directly on a host with the plugin's settings.
#pragma once

#include <string>

#include "PluginFixture.h"
#include "exercise/Settings.h"
#include "exercise/TurnExercise.h"

namespace test {

class ProbeExercise final : public TurnExercise {
 public:
  using TurnExercise::TurnExercise;
  void start() override {}
  void reset() override {}
  void tick() override {}
  void stop() override {}
};

// A host with the plugin's nineteen console variables at their defaults, a probe exercise on
// it, and the log captured.
struct ProbeFixture {
  ProbeFixture() : handles(host), exercise(handles.gameWrapper, handles.cvarManager) {
    host.setLogSink([this](std::string_view line) { log.emplace_back(line); });
    for (const SettingDefinition& s : kSettings) {
      handles.cvarManager->registerCvar(std::string(s.name), std::string(s.defaultValue),
                                        std::string(s.description));
    }
  }

  void set(std::string_view name, std::string_view value) {
    handles.cvarManager->getCvar(name).setValue(std::string(value));
  }

  // The three style gates from a text of three digits: boost, powerslide, steer ("101").
  void setGates(const char* gates) {
    set("turn_graph_boost", std::string(1, gates[0]));
    set("turn_graph_powerslide", std::string(1, gates[1]));
    set("turn_graph_steer", std::string(1, gates[2]));
  }

  // The canvas calls of one render of the exercise.
  std::vector<std::string> render() {
    Velkor::RecordingCanvas canvas;
    exercise.render(CanvasWrapper(&canvas));
    return canvas.calls;
  }

  Velkor::Host host;
  HostHandles handles;
  ProbeExercise exercise;
  std::vector<std::string> log;
};

}  // namespace test
