#!/usr/bin/env bash
# The installed QUILBY, as a distribution or a user gets it:
#   install_test.sh staged BUILD SOURCE   cmake --install into a staging folder
#                                         (DESTDIR), every file checked
#   install_test.sh deb BUILD SOURCE      cpack -G DEB: the package's files and
#                                         its control fields
# Both run the staged programs without a display: --version and --help answer,
# quilby itself says it has no display and exits 1, and --user-figures seeds a
# fresh figure folder once and never writes into it again.
set -euo pipefail
mode=$1 build=$(realpath "$2") source=$(realpath "$3")
source "$source/tests/e2e/harness.sh"
version=$(sed -n 's/^project(quilby VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
app_id=org.quilby.Quilby
stage=$E2E_TMP/stage

fail() { e2e_fail "$*"; }

# Every file an installation holds, below the prefix.
expected_files() {
  printf '%s\n' bin/quilby bin/quilby-import bin/quilby-run \
    "share/applications/$app_id.desktop" \
    share/doc/quilby/CHANGELOG.md share/doc/quilby/LICENSE share/doc/quilby/copyright \
    share/icons/hicolor/scalable/apps/quilby.svg \
    "share/metainfo/$app_id.metainfo.xml" \
    share/man/man6/quilby.6.gz share/man/man6/quilby-run.6.gz share/man/man6/quilby-import.6.gz
  for size in 16 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/quilby.png"; done
  for figure in "$source"/gallery/*.lif; do echo "share/quilby/gallery/$(basename "$figure")"; done
}

# $1: the listing that was found, one path a line below the prefix.
check_file_list() {
  local missing extra
  missing=$(comm -23 <(expected_files | sort) <(sort "$1"))
  extra=$(comm -13 <(expected_files | sort) <(sort "$1"))
  [ -z "$missing" ] || fail "not installed: $missing"
  [ -z "$extra" ] || fail "installed but not expected: $extra"
  e2e_log "$(wc -l <"$1") files, as expected"
}

# The files themselves, installed below $1.
check_files() {
  local root=$1 page size png
  desktop-file-validate "$root/share/applications/$app_id.desktop" || fail "desktop-file-validate refuses the entry"
  grep -qx 'Exec=quilby --user-figures' "$root/share/applications/$app_id.desktop" || fail "the entry does not start quilby --user-figures"
  grep -qx 'Categories=Game;Simulation;' "$root/share/applications/$app_id.desktop" || fail "the entry is not in Game;Simulation;"
  sed -n '/^\[Desktop Action classic\]/,$p' "$root/share/applications/$app_id.desktop" |
    grep -qx 'Exec=quilby --classic --user-figures' || fail "the entry has no action Classic look"
  appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli refuses the metadata"
  grep -q "<release version=\"$version\"" "$root/share/metainfo/$app_id.metainfo.xml" || fail "the metadata has no release $version"
  grep -q '<screenshot type="default">' "$root/share/metainfo/$app_id.metainfo.xml" || fail "the metadata has no screenshot"
  for page in quilby quilby-run quilby-import; do
    MANWIDTH=80 man -l "$root/share/man/man6/$page.6.gz" >"$E2E_TMP/$page.txt" 2>"$E2E_TMP/$page.err" || fail "man -l $page.6.gz fails"
    [ ! -s "$E2E_TMP/$page.err" ] || fail "man -l $page.6.gz warns: $(cat "$E2E_TMP/$page.err")"
    grep -q "^NAME" "$E2E_TMP/$page.txt" && grep -q -- "--version" "$E2E_TMP/$page.txt" ||
      fail "the manual page of $page has no NAME or no options"
    head -n 1 "$E2E_TMP/$page.txt" | grep -q "(6)" || fail "the manual page of $page is not in section 6"
  done
  for size in 16 24 32 48 64 128 256; do
    png="$root/share/icons/hicolor/${size}x$size/apps/quilby.png"
    file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$png: $(file -b "$png")"
  done
  grep -q '^<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"' \
    "$root/share/icons/hicolor/scalable/apps/quilby.svg" || fail "the SVG icon is not a 32 x 32 SVG"
  grep -q '^MIT License' "$root/share/doc/quilby/LICENSE" && grep -q 'the QUILBY contributors' "$root/share/doc/quilby/LICENSE" ||
    fail "the licence is not MIT naming the QUILBY contributors"
  grep -q "^## $version " "$root/share/doc/quilby/CHANGELOG.md" || fail "CHANGELOG.md has no release $version"
  diff -r "$source/gallery" "$root/share/quilby/gallery" >/dev/null || fail "the installed gallery differs from gallery/"
}

# Runs a staged program without any display.
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

check_programs() {
  local bin=$1/bin out status
  for program in quilby quilby-run quilby-import; do
    out=$(headless "$bin/$program" --version) || fail "$program --version fails"
    [ "$out" = "$program $version" ] || fail "$program --version says '$out'"
    headless "$bin/$program" --help | grep -qi "^usage: $program" || fail "$program --help shows no usage"
  done
  status=0
  headless "$bin/quilby" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  [ "$status" -eq 1 ] || fail "quilby without a display ended with status $status"
  [ "$(cat "$E2E_TMP/err")" = "quilby: cannot open a display (DISPLAY is not set)" ] ||
    fail "quilby without a display says: $(cat "$E2E_TMP/err")"
  [ ! -s "$E2E_TMP/out" ] || fail "quilby without a display writes to standard output"
  e2e_log "--version, --help and the message without a display"
}

# True when process $1 works in folder $2.
works_in() { [ "$(readlink "/proc/$1/cwd" 2>/dev/null)" = "$2" ]; }

# quilby --user-figures, started offscreen, until it has settled in its start
# folder (its working folder is the figure folder); then it is stopped.
run_user_figures() {
  local bin=$1 data=$2
  XDG_DATA_HOME=$data QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$E2E_TMP/runtime "$bin/quilby" --user-figures \
    >"$E2E_TMP/app.log" 2>&1 &
  E2E_APP=$!
  E2E_PIDS+=("$E2E_APP")
  e2e_until "$E2E_TIMEOUT" "quilby --user-figures starts in $data/quilby/figures" works_in "$E2E_APP" "$data/quilby/figures"
  kill "$E2E_APP"
  wait "$E2E_APP" 2>/dev/null || true
}

check_user_figures() {
  local root=$1 data=$E2E_TMP/data figures
  figures=$data/quilby/figures
  mkdir -p -m 0700 "$E2E_TMP/runtime"
  run_user_figures "$root/bin" "$data"
  diff -r "$root/share/quilby/gallery" "$figures" >/dev/null || fail "the user's folder is not a copy of the gallery"
  printf 'My glider\n0 0\nBEGIN\naaa\n' >"$figures/glider.lif"
  rm "$figures/acorn.lif"
  cp -p "$figures/glider.lif" "$E2E_TMP/glider.lif"
  run_user_figures "$root/bin" "$data"
  cmp -s "$figures/glider.lif" "$E2E_TMP/glider.lif" || fail "a second start overwrote the user's glider.lif"
  [ ! -e "$figures/acorn.lif" ] || fail "a second start put back the acorn.lif the user removed"
  [ "$(find "$data" -mindepth 1 | wc -l)" -eq "$(($(ls "$root/share/quilby/gallery" | wc -l) + 1))" ] ||
    fail "something besides the figures was left in XDG_DATA_HOME: $(find "$data" -mindepth 1 -maxdepth 2)"
  e2e_log "--user-figures seeds the folder once and leaves it alone after that"

  # quilby-import writes there too, and seeds a folder that is not there yet.
  printf '#N Blinker\nx = 3, y = 1, rule = B3/S23\n3o!\n' >"$E2E_TMP/my blinker.rle"
  for data in "$data" "$E2E_TMP/fresh"; do
    out=$(XDG_DATA_HOME=$data "$root/bin/quilby-import" "$E2E_TMP/my blinker.rle" --user-figures) ||
      fail "quilby-import --user-figures fails"
    [ "$out" = "$data/quilby/figures/my-blinker.lif" ] || fail "quilby-import --user-figures says '$out'"
    grep -qx 'aaa' "$out" || fail "quilby-import --user-figures wrote no blinker: $(cat "$out")"
  done
  cmp -s "$root/share/quilby/gallery/gosper.lif" "$E2E_TMP/fresh/quilby/figures/gosper.lif" ||
    fail "quilby-import --user-figures did not seed a fresh folder from the gallery"
  e2e_log "quilby-import --user-figures"
}

case $mode in
  staged)
    DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
    (cd "$stage/usr" && find . -type f -o -type l | sed 's|^\./||') >"$E2E_TMP/files"
    check_file_list "$E2E_TMP/files"
    check_files "$stage/usr"
    check_programs "$stage/usr"
    check_user_figures "$stage/usr"
    ;;
  deb)
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 ||
      fail "cpack fails: $(tail -n 20 "$E2E_TMP/cpack.log")"
    deb=$E2E_TMP/package/quilby_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "no $deb: $(ls "$E2E_TMP/package")"
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' >"$E2E_TMP/files"
    check_file_list "$E2E_TMP/files"
    for field in Package:quilby "Version:$version" Section:games; do
      [ "$(dpkg-deb -f "$deb" "${field%%:*}")" = "${field#*:}" ] || fail "the package's ${field%%:*} is not ${field#*:}"
    done
    for field in Maintainer Description; do
      [ -n "$(dpkg-deb -f "$deb" $field)" ] || fail "the package has no $field"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
      grep -Eq "(^|, )${library//+/\\+} \(>= [0-9]" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    e2e_log "Depends: $depends"
    dpkg-deb -x "$deb" "$stage"
    check_files "$stage/usr"
    check_programs "$stage/usr"
    check_user_figures "$stage/usr"
    ;;
  *) fail "usage: install_test.sh staged|deb BUILD SOURCE" ;;
esac
e2e_log "$mode: all checks passed"
