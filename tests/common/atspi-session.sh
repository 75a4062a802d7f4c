#!/usr/bin/env bash
# Runs a test program as a screen reader meets it: on a private session bus with the desktop's
# accessibility bus and registry (at-spi2-core), Qt's bridge on, and a listener (atspi-listen.py)
# that writes every event a reader acts on to the file TESV_ATSPI_EVENTS names, one a line:
# type, role, name and detail, tab-separated. The program starts once the listener is
# registered, so nothing it sends is missed. Needs a display (DISPLAY) for the program's windows.
# Usage: atspi-session.sh program [args...]; exit 77 (skipped) without the tools, or 1 under
# CI (TESV_CI=1), where scripts/install-deps has installed them.
set -euo pipefail

missing() {
  echo "$1 is not installed (scripts/install-deps)"
  [ "${TESV_CI:-}" = 1 ] && exit 1
  exit 77
}

launcher=/usr/libexec/at-spi-bus-launcher
here=$(dirname "$0")

if [ "${1:-}" = --inside ]; then
  shift
  "$launcher" --launch-immediately &
  bus=$!
  events=$(mktemp)
  /usr/bin/python3 "$here/atspi-listen.py" "$events" &
  listener=$!
  trap 'kill "$listener" "$bus" 2>/dev/null; wait "$listener" "$bus" 2>/dev/null || true; rm -f "$events"' EXIT
  for _ in $(seq 300); do
    [ -s "$events" ] && break
    kill -0 "$listener" 2>/dev/null || { echo "the AT-SPI listener did not start"; exit 1; }
    sleep 0.1
  done
  [ -s "$events" ] || { echo "the AT-SPI listener did not register"; exit 1; }
  status=0
  TESV_ATSPI_EVENTS=$events QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$@" || status=$?
  exit "$status"
fi

for tool in dbus-run-session "$launcher"; do
  command -v "$tool" >/dev/null || missing "$tool"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing python3-pyatspi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export XDG_RUNTIME_DIR=$home/runtime
exec dbus-run-session -- "$0" --inside "$@"
