#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing QUILBY
# need, and only those that are missing. Needs root (or sudo) only when
# something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkgconf
  # the tools: gzip input (zlib) and picture output (libpng)
  zlib1g-dev libpng-dev
  # tests and benchmarks; golly's bgolly replays quilby-run's RLE output
  googletest libgtest-dev libgmock-dev libbenchmark-dev golly
  # the libFuzzer targets and their sanitizers
  clang-14 libclang-rt-14-dev
  # the window layer: Qt 6 Widgets, with its offscreen and X11 platform plugins
  qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core
  # the end-to-end tests: a real X server and window manager, real key presses and screenshots
  xvfb xauth x11-utils xdotool imagemagick python3-minimal openbox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing: ${missing[*]}" >&2
  echo "setup: run the command again with sudo to install them" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
