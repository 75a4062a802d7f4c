#!/usr/bin/env bash
# Runs a test program on a private session bus in temporary homes. "service": a Secret Service
# runs on the bus (gnome-keyring-daemon, its login keyring unlocked with a test password);
# "fresh": a Secret Service with no keyring yet and no default one (fresh-secret-service.py, a
# stand-in: the real daemon asks for a new keyring's password through a prompter that needs a
# display); "none": nothing on the bus offers one, as on a desktop without a keyring. The bus
# starts no services on demand, so the machine's own keyring is never reached.
# Usage: keyring-session.sh service|fresh|none program [args...]; exit 77 (skipped) without the
# tools, or 1 under CI (TESV_CI=1), where scripts/install-deps has installed them all.
set -euo pipefail

missing() {
  echo "$1 is not installed (scripts/install-deps)"
  [ "${TESV_CI:-}" = 1 ] && exit 1
  exit 77
}

if [ "${1:-}" = --inside ]; then
  mode=$2
  shift 2
  case $mode in
    service)
      printf '%s' "$TESV_KEYRING_UNLOCK" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
      ;;
    fresh) /usr/bin/python3 "$(dirname "$0")/fresh-secret-service.py" & ;;
    *) exec "$@" ;;
  esac
  daemon=$!
  trap 'kill "$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break
    sleep 0.1
  done
  status=0
  "$@" || status=$?
  exit "$status"
fi

mode=$1
shift
tools=(dbus-run-session dbus-daemon)
[ "$mode" = service ] && tools+=(dbus-send gnome-keyring-daemon secret-tool)
[ "$mode" = fresh ] && tools+=(dbus-send /usr/bin/python3)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || missing "$tool"
done
# Debian's python3-dbus and python3-gi serve the system's python, whatever python3 the PATH finds.
if [ "$mode" = fresh ] && ! /usr/bin/python3 -c 'import dbus, gi.repository.GLib' 2>/dev/null; then
  missing "python3-dbus or python3-gi"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime TESV_KEYRING_MODE=$mode TESV_KEYRING_UNLOCK=test-unlock-password
export TESV_PROMPT_ANSWERS=$home/prompt-answers TESV_PROMPT_LOG=$home/prompts.log
cat >"$home/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$home/runtime</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
# The bus daemon's note that it may not raise its descriptor limit is no news here.
dbus-run-session --config-file="$home/bus.conf" -- "$0" --inside "$mode" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
