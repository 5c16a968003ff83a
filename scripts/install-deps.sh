#!/usr/bin/env bash
# Installs the Debian packages the build, the simulator and the tests need, if any is missing.
set -euo pipefail
packages=(cmake g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          libcairo2-dev fonts-dejavu-core pkg-config clang-format libsdl2-dev xvfb xdotool
          libcli11-dev libedit-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
