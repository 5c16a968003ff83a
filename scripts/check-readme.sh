#!/usr/bin/env bash
# Runs the commands the README shows, so that none goes stale: the main command, whose closing
# lines must be the ones the README prints; every scenario of the README's table in the way the
# README says, each compared with its golden trace; the example of running one test case; and the
# links of the README and the guides.
# The test command and the packaging and kit commands run as stages of scripts/test.sh.
# Usage: scripts/check-readme.sh (after the linux stage has built build/).
set -euo pipefail
cd "$(dirname "$0")/.."
failed=0

# The main command: its last lines against the block after "says where everything is:".
expected=$(awk '/says where everything is:/ { found = 1; next }
                found && /^```/ { if (inside) exit; inside = 1; next }
                inside { print }' README.md)
actual=$(bash scripts/run.sh 2>&1 | tail -n "$(printf '%s\n' "$expected" | wc -l)")
if [ "$actual" != "$expected" ]; then
  echo "check-readme: scripts/run.sh printed:" >&2
  printf '%s\n' "$actual" >&2
  echo "check-readme: the README shows:" >&2
  printf '%s\n' "$expected" >&2
  failed=1
fi

# The scenarios of the table, as the README runs them.
scenarios=$(sed -n 's/^| `\([a-z_]*\)` | .*/\1/p' README.md)
[ -n "$scenarios" ] || { echo "check-readme: no scenario table in the README" >&2; exit 1; }
for name in $scenarios; do
  if ! build/velkor-sim --no-settings --trace "out/$name.trace" "examples/$name.vsim" 2>/dev/null; then
    echo "check-readme: examples/$name.vsim failed" >&2
    failed=1
  elif ! cmp -s "out/$name.trace" "tests/sim/examples/$name.trace"; then
    echo "check-readme: out/$name.trace differs from tests/sim/examples/$name.trace" >&2
    failed=1
  fi
done

# One test program's cases by name, as the README shows.
command=$(grep -o 'ctest --test-dir build -R [A-Za-z]* --output-on-failure' README.md | head -n 1)
bash scripts/configure.sh -DCORVANE_BUILD_TESTS=ON -DCORVANE_BUILD_BENCH=ON
if [ -z "$command" ] || ! $command --no-tests=error >/dev/null; then
  echo "check-readme: the README's example of running one test failed: $command" >&2
  failed=1
fi

# The README's and the guides' links.
python3 scripts/check-links.py . || failed=1
[ "$failed" -eq 0 ] && echo "check-readme: every README command runs as shown, every link leads somewhere"
exit "$failed"
