#!/bin/sh
# Runs a command inside a private D-Bus session whose Secret Service is a
# fresh GNOME Keyring, unlocked for the run; all of it lives in a temporary
# home that is removed afterwards. Needs no desktop session and no X server.
#   with_keyring.sh COMMAND [ARGS...]
set -eu

if [ "${1:-}" = --in-session ]; then
    shift
    # The daemon makes the "login" keyring with this password and unlocks it.
    printf %s pelgrove-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    # Waits until the daemon owns the service name: the bus holds a call to a
    # name without an owner until the name's activation has given it one.
    dbus-send --session --print-reply=literal --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.DBus.Peer.Ping >/dev/null
    daemon=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | awk '/uint32/ { print $2 }')
    if [ -z "$daemon" ]; then
        echo "with_keyring.sh: no Secret Service on the private bus" >&2
        exit 1
    fi
    status=0
    PELGROVE_PRIVATE_KEYRING=1 "$@" || status=$?
    # The daemon may outlive the bus; it ends with the run.
    kill "$daemon" 2>/dev/null || true
    exit "$status"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -m 700 "$home/runtime"
export HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- sh "$0" --in-session "$@"
