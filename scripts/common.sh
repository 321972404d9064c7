# Sourced by the run and test scripts.
# Under sudo the packages are installed as root, and everything after that
# (building, running, testing) runs as the user who called sudo, so that the
# build tree stays theirs.
as_user() {
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "${SUDO_USER}" != root ]; then
    sudo -u "$SUDO_USER" -H --preserve-env=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,XDG_RUNTIME_DIR,CI,FUZZ_SECONDS,QT_QPA_PLATFORM,QT_SCALE_FACTOR "$@"
  else
    "$@"
  fi
}

# Configures and builds one preset of CMakePresets.json into build/PRESET.
build_preset() {
  local preset=$1
  shift
  as_user cmake --preset "$preset" >/dev/null
  as_user cmake --build "build/$preset" "$@"
}

# Qt wants a private runtime folder; root has none.
ensure_runtime_dir() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR=$(as_user mktemp -d /tmp/quilby-runtime.XXXXXX)
    chmod 0700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
  fi
}
