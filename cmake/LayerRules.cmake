# Which folder of the tree may include which: the one table of the layers and of the host
# program's rooms. cmake/CheckLayers.cmake holds every file to it at build time (a file in a
# sub-folder to its folder's row), and corvane_check_links (cmake/Layers.cmake) holds the links
# each folder's CMakeLists.txt writes. A folder may always include itself. "std" folders include
# the C++ standard library only; the others may also include system headers (the operating
# system, cairo, SDL2, ...).
# A folder of rooms named whole ("inprocess_host") stands for every one of its rooms.
#
#   folder            may include                                   system headers
set(corvane_layer_rules
  "host             |                                              |std"
  "base             |                                              |std"
  "exercise         |host base                                     |std"
  "exercises        |host base exercise                            |std"
  "plugin           |host base exercise exercises                  |std"
  "inprocess_host/support  |host                                   |system"
  "inprocess_host/module   |host inprocess_host/support            |system"
  "inprocess_host/console  |host inprocess_host/support            |system"
  "inprocess_host/game     |host inprocess_host/support            |system"
  "inprocess_host/canvas   |host inprocess_host/support inprocess_host/game|system"
  "inprocess_host/settings |host inprocess_host/support inprocess_host/console|system"
  "inprocess_host/core     |host inprocess_host/support inprocess_host/console inprocess_host/game inprocess_host/canvas|system"
  "inprocess_host/plugins  |host inprocess_host/support inprocess_host/module inprocess_host/console inprocess_host/game inprocess_host/canvas inprocess_host/settings inprocess_host/core|system"
  "harness          |host inprocess_host plugin                    |std"
  "kit_test         |host inprocess_host                           |std"
  "sim/files        |inprocess_host                                |system"
  "sim/game         |host base inprocess_host                      |system"
  "sim/trace        |host inprocess_host                           |system"
  "sim/picture      |host inprocess_host sim/files sim/game        |system"
  "sim/report       |host inprocess_host sim/files sim/game sim/trace  |system"
  "sim/script       |host inprocess_host sim/files sim/game sim/trace sim/picture sim/report|system"
  "sim/live         |host inprocess_host sim/files sim/game sim/trace sim/picture sim/script sim/report|system"
  "sim/validate     |host inprocess_host sim/files sim/game sim/trace sim/picture sim/report sim/script|system"
  "sim/app          |host base inprocess_host sim/files sim/game sim/trace sim/picture sim/script sim/live sim/report sim/validate|system"
)
