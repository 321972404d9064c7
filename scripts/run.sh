#!/usr/bin/env bash
# Installs what building and running need (only what is missing), builds QUILBY
# and its two tools, and starts QUILBY in FOLDER, or in the shipped gallery
# without one:
#   scripts/run.sh [FOLDER]
# Run it as root, or with sudo in front: the packages are installed as root,
# and the build and the program run as the user who called sudo.
set -euo pipefail
if [ $# -gt 1 ]; then
  echo "usage: scripts/run.sh [FOLDER]" >&2
  exit 2
fi
folder=gallery
if [ $# -eq 1 ]; then
  case $1 in
    /*) folder=$1 ;;
    *) folder=$PWD/$1 ;;
  esac
fi
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
source scripts/common.sh
ensure_runtime_dir
# The tests and benchmarks stay out of the configuration until their
# packages are there (scripts/test.sh installs them).
options=()
bash scripts/setup.sh --check test || options=(-DQUILBY_TESTS=OFF -DQUILBY_BENCH=OFF)
build_preset default "${options[@]}" -- --target quilby quilby-run quilby-import
as_user build/default/ui/quilby "$folder"
