#!/usr/bin/env bash
# Measures the viewer's frame rate under Xvfb: first with the initial
# settings, then with the chain boost on (the 'b' key). The viewer runs with
# --no-vsync, so the rate is what the machine reaches; --vsync measures the
# default, synced to the display. NAME=VALUE words set the starting settings.
#   scripts/viewer_fps.sh [--vsync] [SECONDS] [NAME=VALUE ...]   (default 6 s per measurement)
set -euo pipefail
cd "$(dirname "$0")/.."
sync=--no-vsync
if [[ ${1:-} == --vsync ]]; then
  sync=
  shift
fi
seconds=6
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
cmake --build build --target gl_sp gl_sp_fps_probe >/dev/null
display=:$(( 150 + RANDOM % 50 ))
log=$(mktemp)
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
viewer=
trap 'kill $viewer $xvfb 2>/dev/null; rm -f "$log"' EXIT
sleep 1
DISPLAY=$display GL_SP_FPS_LOG=$log LD_PRELOAD=$PWD/build/libgl_sp_fps_probe.so ./build/gl_sp $sync "$@" 2>/dev/null &
viewer=$!

rate() {  # frames per second over the log lines from $1 on
  awk -v from="$1" 'NR >= from { if (!t0) { t0 = $1; f0 = $2 } t = $1; f = $2 }
       END { if (t > t0) printf "%.1f", (f - f0) * 1000 / (t - t0); else print "n/a" }' "$log"
}
echo "gl_sp ${sync:-(vsync)} $*"
sleep "$seconds"
first=$(wc -l < "$log")
echo "start settings:  $(rate 2) frames/s"
DISPLAY=$display xdotool key b
sleep "$seconds"
echo "chain boost 'b': $(rate $((first + 2))) frames/s"
