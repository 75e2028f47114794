#!/usr/bin/env bash
# Runs a command on a virtual display of its own (Xvfb), also where the user
# has a desktop: no window of the tests opens on the user's screen and no
# simulated key reaches it. Exits 77 (a skipped test) without Xvfb.
#
#   scripts/with-xvfb.sh COMMAND [ARGS...]
#
# QMR_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -uo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "skipped: Xvfb is not installed (the GUI tests need it: apt-get install xvfb)" >&2
  exit 77
fi
dir=$(mktemp -d)
mkfifo "$dir/display"
# -displayfd picks a free display number itself, so runs side by side never
# take the same one.
Xvfb -displayfd 3 -screen 0 "${QMR_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xpid=$!
cleanup() {
  kill "$xpid" 2>/dev/null
  wait "$xpid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
if ! read -r -t 20 num <"$dir/display"; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$num"
unset WAYLAND_DISPLAY
# No accessibility bus and no desktop session on a virtual display.
export NO_AT_BRIDGE=1
export GTK_A11Y=none
export GSETTINGS_BACKEND=memory
"$@"
