#!/usr/bin/env bash
# Installs the Debian packages the build, the simulator and the tests need, if any is missing.
set -euo pipefail
packages=(cmake g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          libcairo2-dev fonts-dejavu-core pkg-config clang-format clang-tidy libsdl2-dev xvfb xdotool
          libcli11-dev libedit-dev)
bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
