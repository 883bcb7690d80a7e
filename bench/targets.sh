#!/bin/sh
# Every speed target of the kept frame measured in one run, each line naming
# the benchmark that measures it, its figure and the target:
#
#   one core: glyphs/s of a recompute on the calling thread     >= 5 M/s   gl_sp_bench scaling/CASE
#   every core: all_cores / (threads x one_core)                >= 0.8     gl_sp_bench scaling/volume_rez30
#   unchanged frame / Mesa drawing the same arrays alone        <= 1.05    gl_sp_bench_direct paired/CASE
#   frame after a change / (Mesa + one-core compute / cores x 1.5) <= 1.0  gl_sp_bench_direct paired/CASE
#   frame after a change / (Mesa + the recompute on every core) <= 1.05    gl_sp_bench_direct paired/CASE
#   allocations per frame after warm-up                         = 0       gl_sp_bench compute/, gl_sp_bench_direct kept/ changed/ rotate/
#
#   bench/targets.sh
# Builds the Release tree (build-release/) first. The figures are wall-clock
# and share the machine with whatever else runs on it: the load average is
# printed with them. The frame benchmarks run 5 times over; each figure is the
# median of the 5, and the ratios give their range too, so that one lucky or
# unlucky run cannot decide a target. Mesa drawing the arrays alone (one draw
# call from a buffer object) varies by up to a third from run to run at the
# whole volume; bench/block_frontier.sh sets the kept frame's block size
# against its memory, each in a process of its own.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGL_SP_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target gl_sp_bench gl_sp_bench_direct -j 8 >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
uptime
"$root/build-release/bench/gl_sp_bench" --benchmark_filter='^(compute|scaling)/' \
    --benchmark_out="$out/bench.json" --benchmark_out_format=json >/dev/null 2>&1
"$root/build-release/bench/gl_sp_bench_direct" --benchmark_filter='^(paired|kept|changed|rotate)/' \
    --benchmark_repetitions=5 --benchmark_out="$out/direct.json" --benchmark_out_format=json >/dev/null 2>&1
uptime
/usr/bin/python3 - "$out/bench.json" "$out/direct.json" <<'PY'
import json, statistics, sys
# Each benchmark's repetitions, and per counter the median over them.
repeats = {}
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        repeats.setdefault(b["name"].split("/min_time")[0].split("/manual_time")[0].split("/real_time")[0], []).append(b)
runs = {}
for name, reps in repeats.items():
    runs[name] = {k: statistics.median(r[k] for r in reps) if all(isinstance(r.get(k), (int, float)) for r in reps) else reps[0][k]
                  for k in reps[0]}
def spread(name, key):
    values = [r[key] for r in repeats[name]]
    return "" if len(values) < 2 else " (%.3f-%.3f, %d runs)" % (min(values), max(values), len(values))
def line(figure, value, target, ok, source):
    verdict = "" if ok is None else ("met" if ok else "NOT")
    print("%-62s %10s  %-8s %-4s %s" % (figure, value, target, verdict, source))
cases = ["initial", "follow_boost", "volume_rez30"]
print("%-62s %10s  %-8s %-4s %s" % ("figure", "value", "target", "", "benchmark"))
for c in cases:
    s = runs.get("scaling/" + c)
    if s:
        line("one core, glyphs/s (%s)" % c, "%.2f M" % (s["one_core_glyphs/s"] / 1e6), ">= 5 M", s["one_core_glyphs/s"] >= 5e6, "gl_sp_bench scaling/" + c)
        line("every core, glyphs/s (%s, %d threads)" % (c, s["threads"]), "%.1f M" % (s["all_cores_glyphs/s"] / 1e6), "", None, "gl_sp_bench scaling/" + c)
s = runs.get("scaling/volume_rez30")
if s:
    line("every core / (threads x one core), whole volume", "%.2f" % s["scaling"], ">= 0.8", s["scaling"] >= 0.8, "gl_sp_bench scaling/volume_rez30")
    if "hot_scaling" in s:
        line("  the same right after another all-core recompute (workers awake)", "%.2f" % s["hot_scaling"], "", None, "gl_sp_bench scaling/volume_rez30")
    line("  the same for pure arithmetic: what the machine's load leaves", "%.2f" % s["machine_scaling"], "", None, "gl_sp_bench scaling/volume_rez30")
    if "two_core_scaling" in s:
        line("  two threads / (2 x one core), whole volume", "%.2f" % s["two_core_scaling"], "", None, "gl_sp_bench scaling/volume_rez30")
for c in cases:
    p = runs.get("paired/" + c)
    if not p:
        continue
    n = "paired/" + c
    line("unchanged frame / Mesa alone (%s: %.2f / %.2f ms)" % (c, p["kept_ms"], p["arrays_ms"]), "%.3f" % p["kept_ratio"], "<= 1.05", p["kept_ratio"] <= 1.05, "gl_sp_bench_direct " + n + spread(n, "kept_ratio"))
    line("changed frame / (Mesa + compute/cores x 1.5) (%s)" % c, "%.3f" % p["changed_ratio"], "<= 1.0", p["changed_ratio"] <= 1.0, "gl_sp_bench_direct " + n + spread(n, "changed_ratio"))
    if "changed_over_draw_and_compute" in p:
        r = p["changed_over_draw_and_compute"]
        line("changed frame / (Mesa + all-core compute %.1f ms) (%s)" % (p["compute_all_ms"], c), "%.3f" % r, "<= 1.05", r <= 1.05, "gl_sp_bench_direct " + n + spread(n, "changed_over_draw_and_compute"))
for name in sorted(runs):
    if "allocs_per_frame" in runs[name] and name.split("/")[0] in ("compute", "compute_all", "kept", "changed", "rotate"):
        a = max(r["allocs_per_frame"] for r in repeats[name])  # every run, not the median
        line("allocations per frame (%s)" % name, "%g" % a, "= 0", a == 0, name)
for c in cases:
    r = runs.get("rotate/" + c)
    if r:
        line("kept scene turning offscreen, frames/s (%s)" % c, "%.1f" % r["frames/s"], "", None, "gl_sp_bench_direct rotate/" + c)
PY
