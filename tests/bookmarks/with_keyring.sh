#!/bin/sh
# Runs a command inside a private D-Bus session whose Secret Service is a
# fresh GNOME Keyring, unlocked for the run; all of it lives in a temporary
# home that is removed afterwards. Needs no desktop session and no X server.
#   with_keyring.sh COMMAND [ARGS...]
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -m 700 "$home/runtime"
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
# The daemon makes the "login" keyring with this password and unlocks it; it
# ends with the session bus.
dbus-run-session -- sh -c '
  printf %s pelgrove-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null ||
    { echo "with_keyring.sh: gnome-keyring-daemon did not start" >&2; exit 1; }
  PELGROVE_PRIVATE_KEYRING=1 "$@"' with_keyring "$@"
