#!/usr/bin/env bash
# bench/compare_frame_dumps.sh against builds that differ where the test
# makes them differ: a build compared with itself is the same everywhere
# (exit 0); a build whose gl_sp_export, gl_sp_snapshot or gl_sp_frame
# changes one byte for one case is named DIFFER in that case's column and no
# other (exit 1); a bad command line exits 2.
#
#   compare_frame_dumps_test.sh BUILD_FOLDER
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
compare="$root/bench/compare_frame_dumps.sh"
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/gl_sp_compare_test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Three quick cases: the start settings, a small grid, traced lines.
printf '# notes are skipped\n\nrez=3\nfield_lines=1 rez=2\n' >"$work/cases"

output=$("$compare" "$build" "$build" "$work/cases")
code=$?
echo "$output"
[[ $code -eq 0 ]] || fail "a build against itself: exit $code"
[[ $(grep -c '^same     same     same     same     same     \[' <<<"$output") -eq 3 ]] ||
  fail "a build against itself: not three cases the same everywhere"
grep -q '^3 cases x 5: all 15 the same$' <<<"$output" || fail "a build against itself: no tally"

# A build where PROGRAM changes one byte of what it writes for rez=3: its
# standard output for gl_sp_frame, the file it writes for the others.
altered() {
  local program=$1 folder="$work/altered-$1"
  mkdir -p "$folder"
  for p in gl_sp_frame gl_sp_snapshot gl_sp_export; do ln -sf "$build/$p" "$folder/$p"; done
  rm "$folder/$program"
  cat >"$folder/$program" <<SCRIPT
#!/usr/bin/env bash
# $build/$program, but for rez=3 one byte more at the end of what it writes.
if [[ " \$* " != *" rez=3 "* ]]; then exec "$build/$program" "\$@"; fi
if [[ "$program" == gl_sp_frame ]]; then "$build/$program" "\$@"; s=\$?; echo; exit \$s; fi
"$build/$program" "\$@"; s=\$?
for f in frame.png frame.vtp field.vti; do [[ -e \$f ]] && echo >>"\$f"; done
exit \$s
SCRIPT
  chmod +x "$folder/$program"
  echo "$folder"
}

# PROGRAM|the row expected for rez=3
for c in 'gl_sp_frame|DIFFER   DIFFER   same     same     same     [rez=3]' \
         'gl_sp_snapshot|same     same     DIFFER   same     same     [rez=3]' \
         'gl_sp_export|same     same     same     DIFFER   DIFFER   [rez=3]'; do
  program=${c%%|*}
  row=${c#*|}
  output=$("$compare" "$build" "$(altered "$program")" "$work/cases")
  code=$?
  [[ $code -eq 1 ]] || fail "$program altered: exit $code"
  grep -qxF "$row" <<<"$output" || { fail "$program altered: no row '$row'"; echo "$output"; }
  [[ $(grep -c '^same     same     same     same     same     \[' <<<"$output") -eq 2 ]] ||
    fail "$program altered: the other cases are not the same"
  grep -q 'DIFFER$' <<<"$output" || fail "$program altered: no tally of the differences"
  echo "caught: $program altered for rez=3: $row"
done

# Two single programs: their output alone.
output=$("$compare" "$build/gl_sp_frame" "$(altered gl_sp_frame)/gl_sp_frame" "$work/cases")
[[ $? -eq 1 ]] && grep -qx 'DIFFER   \[rez=3\]' <<<"$output" || fail "two programs: rez=3 not named DIFFER"

# Bad command lines.
"$compare" "$build" 2>/dev/null
[[ $? -eq 2 ]] || fail "one folder: not exit 2"
"$compare" "$build" "$work" "$work/cases" 2>/dev/null
[[ $? -eq 2 ]] || fail "a folder without the programs: not exit 2"

if [[ $failures -ne 0 ]]; then
  echo "$failures checks failed"
  exit 1
fi
echo "the comparison finds each planted difference and nothing else"
