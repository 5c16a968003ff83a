// The live mode of a build without SDL2: there is none, and it says so.
#include "sim/live/LiveMode.h"

namespace sim {

Velkor::Status liveModeAvailable() {
  return Velkor::fail(Velkor::ErrorKind::output,
                      "this build of velkor-sim has no live mode (it was built without SDL2)");
}

LiveOutcome runLive(Simulator&, const LiveOptions&) {
  return {liveModeAvailable(), 0, {}};
}

}  // namespace sim
