#!/usr/bin/env bash
# Makes the pictures of the README and the player's guide (docs/images/) with the main command's
# build: the free-turn graph as the main command draws it, the failed drill (a larger graph), and
# the free turn with only powerslide shown. Run it after a change to what the plugin or the
# pictures draw, and commit the pictures with the change. The live window's screenshots are made
# by scripts/live-screenshots.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/run.sh >/dev/null
mkdir -p docs/images
sim=(build/velkor-sim --no-settings)
cp out/free_turn.png docs/images/free_turn_graph.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The failed drill with a larger graph, so that its run lengths sit clear of the path.
printf 'turn_graph_scale 300\nturn_graph_y 360\n' >"$work/large_graph.vsim"
"${sim[@]}" "$work/large_graph.vsim" examples/fixed_drill_fail.vsim 2>/dev/null
cp out/fixed_fail.png docs/images/fixed_drill_fail.png
# The same turn with boost and steer left out of the colours: where was powerslide held?
printf 'turn_graph_boost 0\nturn_graph_steer 0\n' >"$work/powerslide_only.vsim"
# The copy reads the profile beside the example it came from.
sed -e "s#^sim_png .*#sim_png $work/powerslide_only.png#" -e "s#^sim_profile #sim_profile $PWD/examples/#" \
  examples/free_turn.vsim >"$work/free_turn.vsim"
"${sim[@]}" "$work/powerslide_only.vsim" "$work/free_turn.vsim" 2>/dev/null
cp "$work/powerslide_only.png" docs/images/powerslide_only.png
echo "pictures: $(ls docs/images/*.png | tr '\n' ' ')"
