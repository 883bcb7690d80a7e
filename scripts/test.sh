#!/usr/bin/env bash
# Builds everything and runs every test, installing missing Debian packages
# first. Ends with ctest's own summary; exits non-zero on any failure.
#
#   scripts/test.sh                      the normal build, in build/
#   scripts/test.sh --sanitize address   AddressSanitizer + UndefinedBehaviorSanitizer, in build-asan/
#   scripts/test.sh --sanitize thread    ThreadSanitizer, in build-tsan/
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

sanitize=""
if [[ "${1:-}" == "--sanitize" ]]; then
  sanitize="${2:?--sanitize takes address or thread}"
fi

scripts/setup.sh --test

case "$sanitize" in
  "")
    build=build
    extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    ;;
  address)
    build=build-asan
    extra=(-DCMAKE_BUILD_TYPE=Debug -DGL_SP_SANITIZE=address -DGL_SP_BUILD_BENCH=OFF)
    # Any report ends the test process with a failure. Leaks inside the
    # third-party libraries listed in lsan.supp are not ours.
    export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:exitcode=66"
    export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    ;;
  thread)
    build=build-tsan
    extra=(-DCMAKE_BUILD_TYPE=Debug -DGL_SP_SANITIZE=thread -DGL_SP_BUILD_BENCH=OFF)
    export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$root/tests/sanitizers/tsan.supp"
    ;;
  *)
    echo "test.sh: unknown sanitizer '$sanitize' (address or thread)" >&2
    exit 2
    ;;
esac

cmake -S . -B "$build" -G Ninja "${extra[@]}" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
