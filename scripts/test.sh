#!/usr/bin/env bash
# Installs what is missing, then builds QUILBY and runs every test: the normal
# build (the end-to-end tests under Xvfb included), the AddressSanitizer and
# UBSan build, the ThreadSanitizer build for the tests that start threads, and
# the fuzz targets for a bounded time. First of all, the tree's format is
# checked. JOBS caps the tests run at once (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
source scripts/common.sh

export QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1
ensure_runtime_dir
jobs=${JOBS:-$(nproc)}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export TSAN_OPTIONS=suppressions=$PWD/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== format"
# One clang-format style for the whole tree (.clang-format); a file that
# differs fails the run and names the lines.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== normal build"
build_preset default
as_user ctest --test-dir build/default --output-on-failure -j "$jobs" --timeout 600

echo "== AddressSanitizer + UBSan build"
build_preset asan
# The long-use test (thousands of dialogs until every window slot has come
# back 200 times, label "long") runs in the normal build only: it proves
# reuse and flat memory, which the sanitizers' own bookkeeping would blur.
as_user ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE 'install|long' --timeout 900

echo "== ThreadSanitizer build"
build_preset tsan
as_user ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads --timeout 900 --no-tests=ignore

echo "== fuzz targets"
build_preset fuzz -- --target fuzz_all
seconds=${FUZZ_SECONDS:-20}
shopt -s nullglob
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(as_user mktemp -d)
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  echo "-- $name for ${seconds}s"
  as_user "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 | tail -n 12
  rm -rf "$corpus"
done
echo "== all tests passed"
