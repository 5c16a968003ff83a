#!/usr/bin/env bash
# The test command. Builds and runs the tests of one stage, or of all of them in turn:
#   linux     everything built with g++ into build/ and every test run with CTest
#   sanitize  the same tests built with clang++ under AddressSanitizer and UBSan (build-asan/)
#   windows   the Windows cross-build (mingw-w64) and its tests under Wine (build-windows/)
#   kit       the plugin kit: the author's guide's commands run as written, the template built
#             against the installed kit with g++ and clang++ (the same trace), a plugin of the
#             guide's code blocks and the guide's subproject examples built, each with its
#             golden-trace test (after linux, which builds build/)
#   package   the release archives: what each holds, and the Linux one run from its folder
#   fuzz      each libFuzzer target for FUZZ_SECONDS (30 here, 60 by scripts/fuzz.sh alone) from its seed corpus
#   browser   drive reports opened in headless Chromium (Debian's chromium, driven by
#             playwright-core and checked with axe-core, both pinned in tests/browser) and
#             checked against the trace of the same run
#   all       all of the above (the default; what CI runs)
# Usage: scripts/test.sh [stage ...]. build/ is configured as the main command configures it
# (with the tests and benchmarks added), so what that built is reused.
set -euo pipefail
cd "$(dirname "$0")/.."
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(all)
if [ "${stages[*]}" = all ]; then
  stages=(linux kit package sanitize windows fuzz browser)
fi
for stage in "${stages[@]}"; do
  case "$stage" in
    linux|kit|package|sanitize|windows|fuzz|browser) ;;
    *) echo "unknown stage '$stage' (linux, kit, package, sanitize, windows, fuzz, browser or all)" >&2
       exit 2 ;;
  esac
done
bash scripts/install-deps.sh test
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for stage in "${stages[@]}"; do
  echo "== stage: $stage"
  started=$SECONDS
  case "$stage" in
    linux)
      bash scripts/configure.sh -DCORVANE_BUILD_TESTS=ON -DCORVANE_BUILD_BENCH=ON
      cmake --build build -j "$(nproc)"
      ctest --test-dir build --output-on-failure -j "$(nproc)" | tee -a "$log"
      # The sources as .clang-format writes them, and clang-tidy's checks (.clang-tidy) without
      # a finding, file by file.
      bash scripts/check-format.sh
      bash scripts/tidy.sh
      # The README's commands, run as it shows them.
      bash scripts/check-readme.sh
      ;;
    kit) bash scripts/test-kit.sh ;;
    package) bash scripts/test-package.sh ;;
    sanitize) bash scripts/sanitize.sh | tee -a "$log" ;;
    windows) bash scripts/test-windows.sh | tee -a "$log" ;;
    fuzz) FUZZ_SECONDS=${FUZZ_SECONDS:-30} bash scripts/fuzz.sh ;;
    browser)
      bash scripts/install-deps.sh browser
      if [ ! -f build/CMakeCache.txt ]; then
        bash scripts/configure.sh -DCORVANE_BUILD_TESTS=ON -DCORVANE_BUILD_BENCH=ON
      fi
      cmake --build build -j "$(nproc)" --target velkor-sim Corvane
      (cd tests/browser && npm ci --no-audit --no-fund && node report.test.mjs ../../build)
      ;;
  esac
  echo "== stage: $stage took $((SECONDS - started)) s"
done
# One closing line for the test runs (a failure has already stopped the script above).
passed=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\2 \1/p' "$log" |
  awk '{ total += $1; failed += $2 } END { print total - failed + 0, failed + 0 }')
echo "tests: ${passed% *} passed, ${passed#* } failed"
