#!/usr/bin/env bash
# Builds the viewer into build/ (installing missing Debian packages first) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target gl_sp gl_sp_frame gl_sp_snapshot
exec ./build/gl_sp "$@"
