# Which folder of the tree may include which: the one table of the layers and of the host
# program's rooms. cmake/CheckLayers.cmake enforces it at build time; the targets link the same
# graph. A folder may always include itself. "std" folders include the C++ standard library
# only; the others may also include system headers (the operating system, cairo, SDL2, ...).
#
#   folder            may include                                   system headers
set(corvane_layer_rules
  "host             |                                              |std"
  "base             |                                              |std"
  "exercise         |host base                                     |std"
  "exercises        |host base exercise                            |std"
  "plugin           |host base exercise exercises                  |std"
  "inprocess_host   |host                                          |system"
  "harness          |host inprocess_host plugin                    |std"
  "sim/files        |inprocess_host                                |system"
  "sim/game         |host base inprocess_host                      |system"
  "sim/trace        |host inprocess_host                           |system"
  "sim/picture      |host inprocess_host sim/files sim/game        |system"
  "sim/script       |host inprocess_host sim/files sim/game sim/trace sim/picture|system"
  "sim/live         |host inprocess_host sim/files sim/game sim/trace sim/picture sim/script|system"
  "sim/app          |host base inprocess_host sim/files sim/game sim/trace sim/picture sim/script sim/live|system"
)
