#!/bin/sh
# What the kept frame's block size costs and buys at the whole volume (rez=30,
# all shells, 800x800). Each block ends with a flush and a fence, and no more
# than two blocks wait for the software renderer: small blocks bound what the
# renderer holds (its bins, some 180 bytes a line handed over and not yet
# drawn), large ones let it bin more of the frame before it rasterises, which
# it does faster. For each block size, in rounds so that a load that comes and
# goes hits every size alike:
#
#   peak B/segment   gl_sp_bench_memory --block_vertices=N: the peak resident
#                    memory over the program start's, per added segment
#   kept ms          gl_sp_bench_direct --block_vertices=N kept/volume_rez30,
#                    the median of 3 repetitions, in a process of its own
#   Mesa alone ms    arrays/volume_rez30 (one draw call from a buffer object),
#                    in a process of its own once a round: run after the kept
#                    frame in the same process, Mesa alone is slowed by it
#
# and prints each round's figures, then the medians over the rounds.
#
#   bench/block_frontier.sh [ROUNDS [BLOCK ...]]
#   bench/block_frontier.sh 3 65536 131072 262144 524288 2097152
#
# Builds the Release tree (build-release/) first. The load average is printed
# before and after.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
[ $# -gt 0 ] && shift
blocks=${*:-65536 131072 262144 524288 2097152}
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGL_SP_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target gl_sp_bench_direct gl_sp_bench_memory -j 8 >/dev/null
bench=$root/build-release/bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The median wall time in ms of one benchmark over 3 repetitions, in a process of its own.
median_ms() {
    "$bench/gl_sp_bench_direct" "$@" --benchmark_repetitions=3 \
        --benchmark_out="$out/run.json" --benchmark_out_format=json >/dev/null 2>&1
    /usr/bin/python3 -c '
import json, statistics, sys
runs = [b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type") == "iteration"]
print("%.1f" % statistics.median(runs))' "$out/run.json"
}

uptime
: >"$out/rows"
round=1
while [ "$round" -le "$rounds" ]; do
    alone=$(median_ms --benchmark_filter='^arrays/volume_rez30')
    for block in $blocks; do
        peak=$("$bench/gl_sp_bench_memory" --block_vertices="$block" | sed -n 's/^bytes per added segment: \([0-9.]*\) (peak).*/\1/p')
        kept=$(median_ms --block_vertices="$block" --benchmark_filter='^kept/volume_rez30')
        echo "$round $block $peak $kept $alone" >>"$out/rows"
    done
    round=$((round + 1))
done
uptime
/usr/bin/python3 - "$out/rows" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
print("%-6s %-10s %14s %9s %14s %13s" % ("round", "block", "peak B/segment", "kept ms", "Mesa alone ms", "kept / alone"))
for r, block, peak, kept, alone in rows:
    print("%-6s %-10s %14s %9s %14s %13.3f" % (r, block, peak, kept, alone, float(kept) / float(alone)))
print("median over the rounds:")
for block in dict.fromkeys(b for _, b, _, _, _ in rows):
    mine = [row for row in rows if row[1] == block]
    med = lambda k: statistics.median(float(row[k]) for row in mine)
    ratio = statistics.median(float(row[3]) / float(row[4]) for row in mine)
    print("%-6s %-10s %14.1f %9.1f %14.1f %13.3f" % ("", block, med(2), med(3), med(4), ratio))
PY
