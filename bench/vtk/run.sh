#!/bin/sh
# VTK side by side with our kept frame, turning the same segments, for the
# three frames of the comparison: the settings of program start,
# follow_boost=1, and the whole volume (rez=30 render_shell=0).
#
#   VTK: bench/vtk/rotate_rate.py in an 800x800 window under Xvfb (needs
#        python3-vtk9; apt-get install python3-vtk9, not a project dependency)
#   ours, offscreen: gl_sp_bench_direct's rotate/CASE, the kept scene at
#        800x800 turned by the viewer's spin, + glFinish a frame (surfaceless
#        EGL, no window); the live viewer's rate comes from scripts/viewer_fps.sh
#
#   bench/vtk/run.sh [SECONDS]    (VTK's seconds of turning per frame, default 5;
#                                  ours turns for at least 3 s)
# Builds the Release tree (build-release/) first.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-5}
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGL_SP_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target gl_sp_frame gl_sp_bench_direct -j 8 >/dev/null
for words in "" "follow_boost=1" "rez=30 render_shell=0"; do
    # shellcheck disable=SC2086
    xvfb-run -a -s "-screen 0 1024x1024x24" /usr/bin/python3 "$root/bench/vtk/rotate_rate.py" \
        --frame "$root/build-release/gl_sp_frame" --seconds "$seconds" $words
done
"$root/build-release/bench/gl_sp_bench_direct" --benchmark_filter='^rotate/'
