#!/usr/bin/env bash
# Installs the Debian 12 packages QUILBY needs, and only those that are
# missing:
#   setup.sh build   what building and running the program and its tools need
#   setup.sh test    that and what the tests, benchmarks and fuzz targets need
#   setup.sh --check build|test   installs nothing; exit status 0 when all are there
# Needs root (run it as root, or under sudo) only when something is missing.
set -euo pipefail

build_packages=(
  # the compiler and the build
  cmake ninja-build g++ pkgconf
  # the window layer: Qt 6 Widgets, with its offscreen and X11 platform plugins;
  # DejaVu Sans, the text of both looks (unsmoothed in the classic one)
  qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core
  # the tools' gzip input (zlib), picture output (libpng) and animations
  # (giflib); the icons (PNG) and the manual pages, made at build time;
  # Debian's hardening flags (dpkg-buildflags)
  zlib1g-dev libpng-dev libgif-dev help2man dpkg-dev
  # the Python module: the binding library and the interpreter's headers
  pybind11-dev python3-dev
)
test_packages=(
  # tests and benchmarks; golly's bgolly replays quilby-run's RLE output;
  # python3's csv and json read its series; hyperfine times whole runs
  # beside bgolly (bench/versus_golly.sh)
  googletest libgtest-dev libgmock-dev libbenchmark-dev golly python3 hyperfine
  # the libFuzzer targets and their sanitizers; the format check
  clang-14 libclang-rt-14-dev clang-format
  # the end-to-end tests: a real X server and window manager, real key presses and screenshots;
  # ImageMagick also cuts the pictures of the gallery's page (scripts/gallery.sh)
  xvfb xauth x11-utils xdotool imagemagick python3-minimal openbox
  # the accessibility test: a private session bus, the AT-SPI buses and
  # registry, and a Python client of them
  dbus at-spi2-core python3-pyatspi
  # the Python module's tests, its arrays and the plotting example
  python3-pytest python3-numpy python3-matplotlib
  # the installation's checks and the Debian package, with Debian's own checker
  desktop-file-utils appstream man-db file lintian
)

check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
case ${1:-test} in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: setup.sh [--check] build|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if $check; then
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing: ${missing[*]}" >&2
  echo "setup: run the command again as root, or with sudo in front, to install them" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
