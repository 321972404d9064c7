# Sourced by the run and test scripts.
# Under sudo the packages are installed as root, and everything after that
# (building, running, testing) runs as the user who called sudo, so that the
# build tree stays theirs.
as_user() {
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "${SUDO_USER}" != root ]; then
    sudo -u "$SUDO_USER" -H --preserve-env=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,XDG_RUNTIME_DIR,CI,FUZZ_SECONDS,JOBS,CMAKE_BUILD_PARALLEL_LEVEL,QT_QPA_PLATFORM,QT_SCALE_FACTOR,ASAN_OPTIONS,LSAN_OPTIONS,TSAN_OPTIONS,UBSAN_OPTIONS "$@"
  else
    "$@"
  fi
}

# Configures and builds one preset of CMakePresets.json into build/PRESET;
# the options before "--" go to the configuration, those after it to the build.
build_preset() {
  local preset=$1 configure=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    configure+=("$1")
    shift
  done
  [ $# -eq 0 ] || shift
  as_user cmake --preset "$preset" "${configure[@]}" >/dev/null
  as_user cmake --build "build/$preset" "$@"
}

# Qt wants a private runtime folder; root has none. One made here is removed
# when the script ends, however it ends.
ensure_runtime_dir() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR=$(as_user mktemp -d "${TMPDIR:-/tmp}/quilby-runtime.XXXXXX")
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    made_runtime_dir=$XDG_RUNTIME_DIR
    trap 'rm -rf "$made_runtime_dir"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
  fi
}
