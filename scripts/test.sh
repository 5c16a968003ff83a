#!/usr/bin/env bash
# Builds everything with g++ and runs every test; then the plugin kit's template and the
# release packages; then the sanitizer build, the Windows build with its tests under Wine, and
# the fuzz runs. build/ is configured as the main command
# configures it, so what that built is reused.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
bash scripts/configure.sh
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)" | tee -a "$log"
# The plugin kit as an author uses it: the template built against the installed kit and as a
# subproject, with its golden-trace test.
bash scripts/test-kit.sh
# The release packages: what each archive holds, and the Linux one run from its folder.
bash scripts/test-package.sh
# The same tests built with clang++ under AddressSanitizer and UndefinedBehaviorSanitizer, then
# each fuzz target for a bounded time (FUZZ_SECONDS, 60 by default) from its seed corpus.
bash scripts/sanitize.sh | tee -a "$log"
# The Windows build (mingw-w64) and its tests under Wine.
bash scripts/test-windows.sh | tee -a "$log"
bash scripts/fuzz.sh
# One closing line for the three test runs (a failure has already stopped the script above).
passed=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2 \1/p' "$log" |
  awk '{ total += $1; failed += $2 } END { print total - failed, failed }')
echo "tests: ${passed% *} passed, ${passed#* } failed"
