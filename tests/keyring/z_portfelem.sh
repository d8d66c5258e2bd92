#!/bin/bash
# Runs a test program inside a D-Bus session of its own, with GNOME
# Keyring's Secret Service started there and its login keyring unlocked, in
# a throwaway HOME: no user's keyring is ever touched. The daemon leaves
# with the session's bus. LW_PORTFEL=1 tells the program a keyring is
# expected.
set -eu
dom=$(mktemp -d)
trap 'rm -rf "$dom"' EXIT
mkdir -m 0700 "$dom/run"
export HOME="$dom" XDG_RUNTIME_DIR="$dom/run" XDG_DATA_HOME="$dom/share" XDG_CONFIG_HOME="$dom/config"
unset DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- sh -c '
  eval "$(printf "haslo-testowe\n" | gnome-keyring-daemon --unlock --components=secrets)"
  LW_PORTFEL=1 exec "$@"' sh "$@" 2> >(grep -v "Failed to set fd limit" >&2)
