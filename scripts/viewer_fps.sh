#!/usr/bin/env bash
# Measures the viewer's frame rate under Xvfb: first with the initial
# settings, then with the chain boost on (the 'b' key).
#   scripts/viewer_fps.sh [SECONDS]     (default 6 per measurement)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-6}
cmake --build build --target gl_sp gl_sp_fps_probe >/dev/null
display=:$(( 150 + RANDOM % 50 ))
log=$(mktemp)
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $viewer $xvfb 2>/dev/null; rm -f "$log"' EXIT
sleep 1
DISPLAY=$display GL_SP_FPS_LOG=$log LD_PRELOAD=$PWD/build/libgl_sp_fps_probe.so ./build/gl_sp 2>/dev/null &
viewer=$!

rate() {  # frames per second over the log lines from $1 on
  awk -v from="$1" 'NR >= from { if (!t0) { t0 = $1; f0 = $2 } t = $1; f = $2 }
       END { if (t > t0) printf "%.1f", (f - f0) * 1000 / (t - t0); else print "n/a" }' "$log"
}
sleep "$seconds"
first=$(wc -l < "$log")
echo "initial settings: $(rate 2) frames/s"
DISPLAY=$display xdotool key b
sleep "$seconds"
echo "follow_boost on:  $(rate $((first + 2))) frames/s"
