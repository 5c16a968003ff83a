#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet. As root it
# runs apt-get; otherwise it names the missing packages and the command that installs them, and
# fails. With --only-named first, the packages they recommend are left out (the caller names
# all it uses).
# Usage: scripts/install-packages.sh [--only-named] PACKAGE...
set -euo pipefail
apt_options=()
if [ "${1:-}" = --only-named ]; then
  apt_options=(--no-install-recommends)
  shift
fi
missing=()
for p in "$@"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages: ${missing[*]}; install them with: sudo apt-get install ${apt_options[*]:+${apt_options[*]} }${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${apt_options[@]}" "${missing[@]}" >/dev/null
