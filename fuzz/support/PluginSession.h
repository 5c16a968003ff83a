// One fuzz run of the plugin: a fresh host with the plugin loaded in-process, the operations a
// game and a player can throw at it, and checks of the plugin's records after each of them.
// The session unloads the plugin and frees its exercises when it ends.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/support/ByteReader.h"
#include "harness/LinkedPlugin.h"
#include "inprocess_host/core/Host.h"
#include "plugin/Corvane.h"

namespace fuzz {

struct RecordFingerprint {
  std::size_t snapshots = 0;
  std::size_t points = 0;
  std::size_t runs = 0;
  const void* pathData = nullptr;
  bool extendsLeft = false;
  friend bool operator==(const RecordFingerprint&, const RecordFingerprint&) = default;
};

class PluginSession {
 public:
  PluginSession();
  ~PluginSession();
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  // Decodes one operation from the reader and applies it: a command, a tick or a run of ticks,
  // a game event, the game's absence, a variable change or a frame.
  void applyOperation(ByteReader& input);
  // Runs a line through the host console as typed.
  void executeLine(std::string_view line);
  // Draws one frame and checks what was drawn against the size of the records.
  void drawFrame();
  // Traps unless every record of every exercise keeps the invariants of analysis and the
  // plugin's active exercise is one of its own.
  void checkInvariants();

  Velkor::Host host;
  std::shared_ptr<Corvane> plugin;

 private:
  void tick(ByteReader& input);
  void drive(ByteReader& input);
  void setVariable(ByteReader& input);

  RecordFingerprint checked_[3][2];  // per exercise and record, as last checked
  std::unique_ptr<harness::LinkedPlugin> linked_;
  std::size_t logLines_ = 0;
};

}  // namespace fuzz
