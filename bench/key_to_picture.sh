#!/usr/bin/env bash
# Key to picture in the real viewer: gl_sp runs under its own Xvfb with the
# swap-log preload (bench/swap_log_probe.c, which logs each swap's time and a
# digest of the arrays it drew; the viewer is not changed), and
# gl_sp_key_to_picture presses keys through XTest and reads from the log the
# first swap that draws the changed arrays. The scene turns as it does at
# start, so each key lands in a frame in flight. After each round of keys the
# viewer is closed and Mesa drawing the same arrays alone and the recompute on
# every core, from gl_sp_bench_direct paired/volume_rez30 (800x800
# offscreen), give that round's target:
# key to picture <= one Mesa frame + the recompute.
#
#   bench/key_to_picture.sh [--still] [RUNS [ROUNDS]] [NAME=VALUE ...]
#
# Defaults: 3 rounds of 12 keys, the whole volume (rez=30 render_shell=0); the
# keys are '[' and ']' in turn (n up, then down again: every frame the same size).
# With --still the viewer starts from a view state with no spin at the angles
# of its first frame (2, 2, 0), the angles the paired benchmark draws at, so
# nothing is in flight when a key comes and the changed frame is the frame the
# benchmark's terms are measured on.
# Builds the Release tree (build-release/) first. Wall-clock figures on a
# shared machine: the load average is printed with them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=12
rounds=3
still=()
if [[ ${1:-} == --still ]]; then
  still=(--still)
  shift
fi
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  runs=$1
  shift
fi
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  rounds=$1
  shift
fi
words=("$@")
[[ ${#words[@]} -gt 0 ]] || words=(rez=30 render_shell=0)
release=$root/build-release
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGL_SP_BUILD_TESTS=OFF >/dev/null
cmake --build "$release" --target gl_sp gl_sp_swap_log_probe gl_sp_key_to_picture gl_sp_bench_direct -j 8 >/dev/null

work=$(mktemp -d)
xvfb=
viewer=
# Ends a process this script started and waits for it, whatever its status.
end() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  [[ -z $viewer ]] || end "$viewer"
  [[ -z $xvfb ]] || end "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT
# A display of our own: Xvfb picks a free number and writes it to fd 3.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 200); do
  [[ -s $work/display ]] && break
  sleep 0.05
done
[[ -s $work/display ]] || { echo "key_to_picture: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

state=()
if [[ ${#still[@]} -gt 0 ]]; then
  printf 'gl_sp view state 1\ncamera.x_angle=2\ncamera.y_angle=2\ncamera.z_angle=0\ncamera.x_spin=0\ncamera.y_spin=0\ncamera.z_spin=0\n' \
    >"$work/still.state"
  state=(--state "$work/still.state")
fi
echo "gl_sp --no-vsync ${state[*]} ${words[*]}   ($rounds rounds of $runs keys${still:+, nothing spinning})"
# Each round: the viewer started, the keys pressed, the viewer closed, and then
# the target's terms measured alone, so that a round's key and its reference
# are minutes apart at most (the machine's speed drifts by a fifth over longer).
for round in $(seq "$rounds"); do
  echo "== round $round"
  uptime
  rm -f "$work/swaps"
  GL_SP_SWAP_LOG=$work/swaps LD_PRELOAD=$release/libgl_sp_swap_log_probe.so \
    "$release/gl_sp" --no-vsync "${state[@]}" "${words[@]}" 2>/dev/null &
  viewer=$!
  "$release/bench/gl_sp_key_to_picture" "${still[@]}" "$work/swaps" "$runs" bracketleft bracketright \
    | tee "$work/runs.$round"
  echo "viewer's drawable: $(grep -m1 viewport "$work/swaps" | cut -d' ' -f2,3)"
  end "$viewer"
  viewer=
  "$release/bench/gl_sp_bench_direct" --benchmark_filter='^paired/volume_rez30/' \
    --benchmark_out="$work/direct.$round.json" --benchmark_out_format=json >/dev/null 2>&1
done
uptime
/usr/bin/python3 - "$work" "$rounds" <<'PY'
import json, re, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
ratios = {"mesa": [], "frame": [], "drawn": []}
for r in range(1, rounds + 1):
    got = {}
    for line in open("%s/runs.%d" % (work, r)):
        for name, pattern in (("drawn", r"unchanged frame, its arrays' draw to its swap: median ([0-9.]+) ms"),
                              ("key", r"key to picture: median ([0-9.]+) ms"),
                              ("frame", r"unchanged frame, swap to swap: median ([0-9.]+) ms")):
            m = re.match(pattern, line)
            if m:
                got[name] = float(m.group(1))
    b = [b for b in json.load(open("%s/direct.%d.json" % (work, r)))["benchmarks"]
         if b["name"].startswith("paired/volume_rez30")][0]
    draw, compute = b["arrays_ms"], b["compute_all_ms"]
    key = got.get("key")
    print("round %d: key to picture %s ms; Mesa drawing the arrays alone %.1f ms + the recompute on every core "
          "%.1f ms = %.1f ms (paired/volume_rez30, 800x800, angles 2 2 0)"
          % (r, "%.1f" % key if key else "-", draw, compute, draw + compute))
    if key is None:
        continue
    ratios["mesa"].append(key / (draw + compute))
    print("  key to picture / (Mesa + recompute): %.3f   (target <= 1)" % ratios["mesa"][-1])
    if "frame" in got:
        ratios["frame"].append(key / (got["frame"] + compute))
        print("  key to picture / (the viewer's unchanged frame, swap to swap + recompute): %.3f" % ratios["frame"][-1])
    if "drawn" in got:
        ratios["drawn"].append(key / (got["drawn"] + compute))
        print("  key to picture / (the viewer's unchanged frame, arrays to swap + recompute): %.3f" % ratios["drawn"][-1])
for name, what in (("mesa", "Mesa + recompute"), ("frame", "the viewer's unchanged frame, swap to swap + recompute"),
                   ("drawn", "the viewer's unchanged frame, arrays to swap + recompute")):
    if ratios[name]:
        print("median of the rounds, key to picture / (%s): %.3f" % (what, statistics.median(ratios[name])))
PY
