#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own with a window manager, as a
# cashier's desktop would have it: Xvfb on a free display at the size given,
# openbox on it, then the command with DISPLAY set. Both are stopped when the
# command ends, whatever way it ends.
#
#   bajo_x.sh 1366x768 program args...
set -euo pipefail

tamano="$1"
shift

tmp="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
termina() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap termina EXIT
trap 'exit 130' INT TERM

# Xvfb chooses a display nobody uses and writes its number to the descriptor:
# two tests running at the same time never share a screen. The waits below end
# as soon as what they wait for is there; a loaded machine may take seconds.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 "${tamano}x24" -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 600); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; echo "bajo_x: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$tmp/display" ] || { echo "bajo_x: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"

openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is there once it names itself on the root window.
for _ in $(seq 600); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then break; fi
  kill -0 "$wm_pid" 2>/dev/null || { cat "$tmp/openbox.log" >&2; echo "bajo_x: openbox did not start" >&2; exit 1; }
  sleep 0.05
done

echo "bajo_x: display $DISPLAY at $tamano with openbox"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
"$@"
