#!/usr/bin/env bash
# Installs the Debian packages a job needs, if any is missing.
#   scripts/install-deps.sh main   the module and velkor-sim with pictures, live window and
#                                  line editing (what scripts/run.sh builds)
#   scripts/install-deps.sh kit    the above, GoogleTest and Google Benchmark (a build of the
#                                  project configures its tests and benchmarks, so installing
#                                  the kit needs them) and clang, which the kit stage builds the
#                                  template with beside g++ (scripts/test-kit.sh)
#   scripts/install-deps.sh test   the above and what the tests need (GoogleTest, Google
#                                  Benchmark, clang with its sanitizer runtime, clang-format,
#                                  clang-tidy, Xvfb and xdotool for the live window's test)
#   scripts/install-deps.sh browser  Chromium for the drive report's browser test (Node.js and
#                                  npm come with the machine; the npm packages are pinned in tests/browser)
set -euo pipefail
main=(cmake make g++ pkg-config libcairo2-dev fonts-dejavu-core libsdl2-dev libcli11-dev libedit-dev
      zlib1g-dev)
test=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy
      xvfb xdotool)
browser=(chromium)
# The main job names every package it uses and takes nothing they merely recommend.
case "${1:-test}" in
  main) packages=(--only-named "${main[@]}") ;;
  kit) packages=("${main[@]}" libgtest-dev libgmock-dev libbenchmark-dev clang) ;;
  test) packages=("${main[@]}" "${test[@]}") ;;
  browser) packages=("${browser[@]}") ;;
  *) echo "usage: scripts/install-deps.sh main|kit|test|browser" >&2; exit 2 ;;
esac
bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
