#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan, coverage on every
# library) in build-fuzz/ and runs each for its share of SECONDS. Exits
# non-zero on any crash, leak, undefined-behaviour report or broken check;
# the input that caused it is kept in build-fuzz/findings/.
#
#   fuzz/run.sh 60
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds="${1:?usage: fuzz/run.sh SECONDS}"
build=build-fuzz
targets=(fuzz_commands fuzz_args)
share=$(( seconds / ${#targets[@]} ))
(( share >= 1 )) || share=1

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGL_SP_FUZZ=ON -DGL_SP_SANITIZE=address \
  -DGL_SP_BUILD_TESTS=OFF -DGL_SP_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" --target "${targets[@]}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

mkdir -p "$build/findings"
# A few well-formed inputs to start from; the corpus grows across runs.
seed() {  # seed TARGET NAME BYTES...
  mkdir -p "$build/corpus/$1"
  printf -- "$3" > "$build/corpus/$1/seed-$2"
}
seed fuzz_commands keys '\x00+\x00-\x00*\x00/\x00.\x00,\x00b\x00s\x00n'
seed fuzz_commands codes '\x03\x00\x03\x0e\x13\x0e\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x2a\x05++'
seed fuzz_args settings 'rez=3\0follow=-2147483648\0normalize=1'
seed fuzz_args snapshot '--size\0008x8\0--angles\000-359,0,359\0--frames\0002147483647\0rez=2'
seed fuzz_args topology '--seed\0001,-2,3.5\0--closing\0003\0--tolerance\0001e-11\0--puncture'

failed=0
for t in "${targets[@]}"; do
  log="$build/$t.log"
  echo "== $t: ${share} s"
  status=0
  "$build/fuzz/$t" -max_total_time="$share" -print_final_stats=1 -dict="fuzz/$t.dict" \
    -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "   executions: ${execs:-?}, corpus: $(ls "$build/corpus/$t" | wc -l) inputs, exit $status"
  if (( status != 0 )) || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:" "$log"; then
    echo "   FINDING: see $log and $build/findings/" >&2
    grep -E -m 5 -A 12 "ERROR:|runtime error:" "$log" >&2 || tail -30 "$log" >&2
    failed=1
  fi
done
exit "$failed"
