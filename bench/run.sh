#!/bin/sh
# Builds gl_sp_bench in Release (in build-release/ at the top of the work tree)
# and runs it, then gl_sp_bench_direct. Extra arguments go to both, e.g.
#   bench/run.sh --benchmark_filter='initial'
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGL_SP_BUILD_TESTS=OFF
cmake --build "$root/build-release" --target gl_sp_bench gl_sp_bench_direct -j 8
"$root/build-release/bench/gl_sp_bench" "$@"
# The viewer's own path: the renderer linked with the real GL.
"$root/build-release/bench/gl_sp_bench_direct" "$@"
