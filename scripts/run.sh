#!/usr/bin/env bash
# Installs what is missing, builds QUILBY and starts it in the shipped figure
# folder, so that Init lists the gallery.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/common.sh
ensure_runtime_dir
build_preset default --target quilby
cd gallery
as_user ../build/default/ui/quilby
