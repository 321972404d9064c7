#!/usr/bin/env bash
# The installed QUILBY, as a distribution or a user gets it:
#   install_test.sh staged BUILD SOURCE   cmake --install into a staging folder
#                                         (DESTDIR), every file checked
#   install_test.sh deb BUILD SOURCE      cpack -G DEB: the package's files and
#                                         its control fields
# Both run the staged programs without a display: --version and --help answer,
# quilby itself says it has no display and exits 1, and --user-figures seeds a
# fresh figure folder once and never writes into it again. The layout is
# Debian's: the game in games/, the tools in bin/, their manual pages in
# sections 6 and 1; a machine-readable copyright, the changes as changelog.gz
# and the package's own changelog.Debian.gz; no placeholder address. The
# package passes lintian without an error or a warning.
set -euo pipefail
mode=$1 build=$(realpath "$2") source=$(realpath "$3")
source "$source/tests/e2e/harness.sh"
version=$(sed -n 's/^project(quilby VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
app_id=org.quilby.Quilby
# quilby-run's private library of picture encoders, below the prefix.
pictures=$(sed -n 's/^QUILBY_PICTURES_DIR:INTERNAL=//p' "$build/CMakeCache.txt")/quilby-pictures.so
stage=$E2E_TMP/stage

fail() { e2e_fail "$*"; }

# Every file an installation holds, below the prefix.
expected_files() {
  printf '%s\n' games/quilby bin/quilby-import bin/quilby-run "$pictures" \
    "share/applications/$app_id.desktop" \
    share/doc/quilby/changelog.gz share/doc/quilby/changelog.Debian.gz share/doc/quilby/copyright \
    share/icons/hicolor/scalable/apps/quilby.svg \
    share/lintian/overrides/quilby \
    "share/metainfo/$app_id.metainfo.xml" \
    share/man/man6/quilby.6.gz share/man/man1/quilby-run.1.gz share/man/man1/quilby-import.1.gz
  for size in 16 24 32 48 64 128 256; do echo "share/icons/hicolor/${size}x$size/apps/quilby.png"; done
  for figure in "$source"/gallery/*.lif; do echo "share/quilby/gallery/$(basename "$figure")"; done
  [ -z "$python_module" ] || echo "lib/python3/dist-packages/$python_module"
}

# The Python module as the build made it (quilby.cpython-311-x86_64-linux-gnu.so),
# unless it was left out.
python_module=$(cd "$build/python" 2>/dev/null && ls quilby.*.so 2>/dev/null || true)

# The installed module imports in Debian's python3 from where it is, and
# reports the version.
check_python_module() {
  [ -n "$python_module" ] || return 0
  local out
  out=$(cd "$E2E_TMP" && PYTHONPATH=$1/lib/python3/dist-packages /usr/bin/python3 -c \
    'import quilby; w = quilby.World(); w.place(quilby.parse("x = 3, y = 1\n3o!")); w.step(1); print(quilby.__version__, w.population)') ||
    fail "the installed module does not import"
  [ "$out" = "$version 3" ] || fail "the installed module says '$out'"
  e2e_log "the Python module imports and steps"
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

# Where each program is, below the prefix.
path_of() { case $1 in quilby) echo games/quilby ;; *) echo "bin/$1" ;; esac; }

# The manual page of each program: the game's in section 6, the tools' in 1.
page_of() { case $1 in quilby) echo share/man/man6/quilby.6.gz ;; *) echo "share/man/man1/$1.1.gz" ;; esac; }

# The files themselves, installed below $1.
check_files() {
  local root=$1 page program section size png doc=$1/share/doc/quilby
  desktop-file-validate "$root/share/applications/$app_id.desktop" || fail "desktop-file-validate refuses the entry"
  grep -qx 'Exec=quilby --user-figures' "$root/share/applications/$app_id.desktop" || fail "the entry does not start quilby --user-figures"
  grep -qx 'Categories=Game;Simulation;' "$root/share/applications/$app_id.desktop" || fail "the entry is not in Game;Simulation;"
  sed -n '/^\[Desktop Action classic\]/,$p' "$root/share/applications/$app_id.desktop" |
    grep -qx 'Exec=quilby --classic --user-figures' || fail "the entry has no action Classic look"
  appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli refuses the metadata"
  grep -q "<release version=\"$version\"" "$root/share/metainfo/$app_id.metainfo.xml" || fail "the metadata has no release $version"
  for program in quilby quilby-run quilby-import; do
    page=$root/$(page_of $program)
    section=${page%.gz}
    section=${section##*.}
    MANWIDTH=80 man -l "$page" >"$E2E_TMP/$program.txt" 2>"$E2E_TMP/$program.err" || fail "man -l $page fails"
    [ ! -s "$E2E_TMP/$program.err" ] || fail "man -l $page warns: $(cat "$E2E_TMP/$program.err")"
    grep -q "^NAME" "$E2E_TMP/$program.txt" && grep -q -- "--version" "$E2E_TMP/$program.txt" ||
      fail "the manual page of $program has no NAME or no options"
    head -n 1 "$E2E_TMP/$program.txt" | grep -q "($section)" || fail "the manual page of $program is not in section $section"
  done
  grep -q '^CLASSIC BEHAVIOUR' "$E2E_TMP/quilby.txt" && grep -q '4000 live cells' "$E2E_TMP/quilby.txt" ||
    fail "quilby(6) does not explain the classic behaviour"
  ! grep -q 'BEHAVIOUR in quilby(6)' "$E2E_TMP/quilby.txt" || fail "quilby(6) sends its reader to quilby(6)"
  for program in quilby-run quilby-import; do
    grep -q '^EXAMPLES' "$E2E_TMP/$program.txt" || fail "$program(1) has no EXAMPLES"
  done
  for size in 16 24 32 48 64 128 256; do
    png="$root/share/icons/hicolor/${size}x$size/apps/quilby.png"
    file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$png: $(file -b "$png")"
  done
  grep -q '^<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"' \
    "$root/share/icons/hicolor/scalable/apps/quilby.svg" || fail "the SVG icon is not a 32 x 32 SVG"
  # The copyright file in Debian's machine-readable format, with the licence's
  # own text.
  head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
    grep -qx 'Files: \*' "$doc/copyright" && grep -qx 'Copyright: [0-9]\{4\} the QUILBY contributors' "$doc/copyright" &&
    grep -qx 'License: Expat' "$doc/copyright" ||
    fail "the copyright file is not machine-readable: $(head -n 8 "$doc/copyright")"
  diff <(sed -n '/^Permission/,$p' "$source/LICENSE" | grep -v '^$') \
    <(sed -n 's/^ //; /^Permission/,$p' "$doc/copyright" | grep -vx '\.') >/dev/null ||
    fail "the copyright file does not hold the licence's text"
  zcat "$doc/changelog.gz" | cmp -s - "$source/CHANGELOG.md" || fail "changelog.gz is not CHANGELOG.md"
  zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -qx "quilby ($version-1) unstable; urgency=medium" ||
    fail "changelog.Debian.gz does not begin with $version-1: $(zcat "$doc/changelog.Debian.gz" | head -n 1)"
  zcat "$doc/changelog.Debian.gz" | grep -qx " -- $maintainer  [A-Z][a-z][a-z], .* +0000" ||
    fail "changelog.Debian.gz is not signed by $maintainer: $(zcat "$doc/changelog.Debian.gz" | tail -n 1)"
  # No file names an address that is a placeholder, compressed or not.
  ! (cd "$root" && find . -type f -exec zgrep -lE '@?example\.(org|com|net)' {} +) >"$E2E_TMP/placeholders" ||
    fail "placeholder addresses in: $(cat "$E2E_TMP/placeholders")"
  grep -q '<screenshot' "$root/share/metainfo/$app_id.metainfo.xml" && fail "the metadata names a screenshot that is not published"
  diff -r "$source/gallery" "$root/share/quilby/gallery" >/dev/null || fail "the installed gallery differs from gallery/"
  e2e_log "the files: entry, metadata, manual pages in sections 6 and 1, icons, copyright, changelogs, gallery"
}

# Runs a staged program without any display.
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

check_programs() {
  local root=$1 out status
  for program in quilby quilby-run quilby-import; do
    out=$(headless "$root/$(path_of $program)" --version) || fail "$program --version fails"
    [ "$out" = "$program $version" ] || fail "$program --version says '$out'"
    # grep reads the whole help: grep -q would stop at the first line, and
    # pipefail would then count a SIGPIPE of the program as its failure.
    headless "$root/$(path_of $program)" --help | grep -i "^usage: $program" >/dev/null || fail "$program --help shows no usage"
  done
  headless "$root/games/quilby" --help | grep -q 'see CLASSIC BEHAVIOUR in' || fail "quilby --help does not point to CLASSIC BEHAVIOUR"
  status=0
  headless "$root/games/quilby" >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
  [ "$status" -eq 1 ] || fail "quilby without a display ended with status $status"
  [ "$(cat "$E2E_TMP/err")" = "quilby: cannot open a display (DISPLAY is not set)" ] ||
    fail "quilby without a display says: $(cat "$E2E_TMP/err")"
  [ ! -s "$E2E_TMP/out" ] || fail "quilby without a display writes to standard output"
  e2e_log "--version, --help and the message without a display"
  # quilby-run starts without the picture libraries and loads them, installed,
  # for a picture.
  ! readelf -d "$root/bin/quilby-run" | grep -E 'NEEDED.*(libpng|libgif)' ||
    fail "quilby-run loads the picture libraries at every start"
  printf 'Blinker\n0 0\nBEGIN\naaa\n' >"$E2E_TMP/blinker.lif"
  for picture in png:'PNG image data, 1020 x 892' gif:'GIF image data, version 89a, 1020 x 892'; do
    headless "$root/bin/quilby-run" -q -g 3 -o "$E2E_TMP/blinker.${picture%%:*}" "$E2E_TMP/blinker.lif" ||
      fail "the installed quilby-run cannot write a ${picture%%:*}"
    file -b "$E2E_TMP/blinker.${picture%%:*}" | grep -q "^${picture#*:}" ||
      fail "the installed quilby-run wrote no ${picture%%:*}: $(file -b "$E2E_TMP/blinker.${picture%%:*}")"
  done
  e2e_log "quilby-run loads its picture encoders only for a picture, from the installation"
}

# True when process $1 works in folder $2.
works_in() { [ "$(readlink "/proc/$1/cwd" 2>/dev/null)" = "$2" ]; }

# quilby --user-figures, started offscreen, until it has settled in its start
# folder (its working folder is the figure folder); then it is stopped.
run_user_figures() {
  local root=$1 data=$2
  XDG_DATA_HOME=$data QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$E2E_TMP/runtime "$root/games/quilby" --user-figures \
    >"$E2E_TMP/app.log" 2>&1 &
  E2E_APP=$!
  E2E_PIDS+=("$E2E_APP")
  e2e_until "$E2E_WAIT" "quilby --user-figures starts in $data/quilby/figures" works_in "$E2E_APP" "$data/quilby/figures"
  kill "$E2E_APP"
  wait "$E2E_APP" 2>/dev/null || true
}

check_user_figures() {
  local root=$1 data=$E2E_TMP/data figures
  figures=$data/quilby/figures
  mkdir -p -m 0700 "$E2E_TMP/runtime"
  run_user_figures "$root" "$data"
  diff -r "$root/share/quilby/gallery" "$figures" >/dev/null || fail "the user's folder is not a copy of the gallery"
  printf 'My glider\n0 0\nBEGIN\naaa\n' >"$figures/glider.lif"
  rm "$figures/acorn.lif"
  cp -p "$figures/glider.lif" "$E2E_TMP/glider.lif"
  run_user_figures "$root" "$data"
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

# The maintainer the build found (cmake/debian_maintainer.cmake), unless one
# was given when it was configured.
maintainer=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_MAINTAINER "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$maintainer" ] || fail "CPackConfig.cmake names no maintainer"

# lintian, pedantic and with its informational tags shown: no tag at all (the
# hardening flags are in, .comment is out). Built as root or on a host
# without a domain, the building user is no address lintian accepts; then,
# and only then, the three tags about that contact are left out, and the log
# says so.
check_lintian() {
  local deb=$1 suppress=()
  if grep -Eq '(^|[ <])root[ @]|@[^.>]*>$' <<<"$maintainer"; then
    suppress=(--suppress-tags root-in-contact,bogus-mail-host,bogus-mail-host-in-debian-changelog)
    e2e_log "lintian: the maintainer '$maintainer' is the building user's; set DEBFULLNAME and DEBEMAIL for a real one"
  fi
  # The sanitizer and debug builds are not hardened (CMakeLists.txt): there
  # lintian's informational tags about it are expected.
  local fail_on=error,warning,info,pedantic tags='^[EWIP]: '
  if ! grep -q '^DPKG_BUILDFLAGS:FILEPATH=/' "$build/CMakeCache.txt"; then
    fail_on=error,warning tags='^[EW]: '
    e2e_log "lintian: a build without the hardening flags; only errors and warnings count"
  fi
  lintian --display-info --pedantic --fail-on "$fail_on" "${suppress[@]}" "$deb" \
    >"$E2E_TMP/lintian.log" 2>&1 || fail "lintian: $(grep -v 'root privileges' "$E2E_TMP/lintian.log")"
  ! grep -E "$tags" "$E2E_TMP/lintian.log" || fail "lintian reports tags"
  e2e_log "lintian --display-info --pedantic: no tag that counts ($fail_on)"
}

case $mode in
  staged)
    DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
    (cd "$stage/usr" && find . -type f -o -type l | sed 's|^\./||') >"$E2E_TMP/files"
    check_file_list "$E2E_TMP/files"
    check_files "$stage/usr"
    check_programs "$stage/usr"
    check_python_module "$stage/usr"
    check_user_figures "$stage/usr"
    ;;
  deb)
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 ||
      fail "cpack fails: $(tail -n 20 "$E2E_TMP/cpack.log")"
    deb=$E2E_TMP/package/quilby_${version}-1_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "no $deb: $(ls "$E2E_TMP/package")"
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' >"$E2E_TMP/files"
    check_file_list "$E2E_TMP/files"
    for field in Package:quilby "Version:$version-1" Section:games "Maintainer:$maintainer"; do
      [ "$(dpkg-deb -f "$deb" "${field%%:*}")" = "${field#*:}" ] || fail "the package's ${field%%:*} is not ${field#*:}"
    done
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no Description"
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libpng16-16 libgif7; do
      grep -Eq "(^|, )${library//+/\\+} \(>= [0-9]" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    if [ -n "$python_module" ]; then
      python=$(/usr/bin/python3 -c 'import sys; print("%d.%d %d.%d" % (sys.version_info[:2] + (sys.version_info[0], sys.version_info[1] + 1)))')
      grep -Fq "python3 (>= ${python% *}~), python3 (<< ${python#* })" <<<"$depends" ||
        fail "Depends lacks the python3 the module was built for: $depends"
    fi
    e2e_log "Depends: $depends"
    check_lintian "$deb"
    dpkg-deb -x "$deb" "$stage"
    check_files "$stage/usr"
    check_programs "$stage/usr"
    check_python_module "$stage/usr"
    check_user_figures "$stage/usr"
    ;;
  *) fail "usage: install_test.sh staged|deb BUILD SOURCE" ;;
esac
e2e_log "$mode: all checks passed"
