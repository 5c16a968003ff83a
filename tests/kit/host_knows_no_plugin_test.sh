#!/usr/bin/env bash
# The host and velkor-sim know no plugin: none of Corvane's texts, console variables, colours,
# legend labels or caption patterns stands in inprocess_host/ or sim/ (they come from the
# plugin's profile, examples/corvane.profile). Prints each match and fails on any.
# Usage: host_knows_no_plugin_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
patterns=(
  'Total # ticks'          # the turn graph's caption
  'red lines'              # the drill's marks and its cues
  'DRILL (PASSED|FAILED)'  # the drill's cues
  'ice-blue rings'
  'turn_[a-z]'             # Corvane's console variables and commands
  'boost \+|powerslide \+' # the legend's labels
  '"nothing"'
  'rgb\(255, ?0, ?255\)'   # the legend's colours as the page wrote them
  'styleColor|styleLabel|legendLabel'
  'last turn|Turn graph|[Tt]urns finished|Custom-training'
  'Corvane[^.]'            # the plugin's name, but for the default module's file name
)
found=0
for pattern in "${patterns[@]}"; do
  if grep -rnE --include='*.cpp' --include='*.h' --include='*.html' -- "$pattern" inprocess_host sim; then
    found=1
  fi
done
if ((found)); then
  echo "host_knows_no_plugin_test.sh: the lines above hold what only a plugin's profile may say" >&2
  exit 1
fi
echo "no plugin's texts, variables, colours or captions in inprocess_host/ or sim/"
