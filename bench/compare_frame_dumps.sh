#!/usr/bin/env bash
# Compares what two builds print and write, byte for byte, for every case of
# settings words in bench/frame_dump_cases.txt (an empty line is the settings
# of program start; lines starting with # are notes):
#
#   frame    gl_sp_frame WORDS                       the call dump
#   summary  gl_sp_frame --summary WORDS             the glyph counts
#   png      gl_sp_snapshot --size 256x256 WORDS     the picture
#   vtp      gl_sp_export --out F.vtp WORDS          the frame as PolyData
#   vti      gl_sp_export --grid 12 --out F.vti WORDS  the field as ImageData
#
# Each run's standard output, standard error, exit status and written file
# count. Prints one line per case, "same" or "DIFFER" for each program (and
# the two digests of each difference), then the tally; exits 1 if anything
# differs, 2 on a bad command line.
#
#   bench/compare_frame_dumps.sh OLD NEW [CASES]
#
# OLD and NEW are folders that hold gl_sp_frame, gl_sp_snapshot and
# gl_sp_export (a build folder, an installed bin/, a folder of saved
# binaries), or two single programs that take settings words (two
# gl_sp_frame, two gl_sp_arrays_digest), whose output alone is compared.
set -uo pipefail

usage() {
  echo "usage: compare_frame_dumps.sh OLD NEW [CASES]   (OLD, NEW: build folders or two programs)" >&2
  exit 2
}
[[ $# -eq 2 || $# -eq 3 ]] || usage
cases=${3:-$(dirname "$0")/frame_dump_cases.txt}
[[ -r "$cases" ]] || { echo "compare_frame_dumps: cannot read $cases" >&2; exit 2; }

# Absolute paths: each run happens in a folder of its own.
absolute() { (cd "$(dirname "$1")" && echo "$(pwd)/$(basename "$1")"); }
old=$(absolute "$1") || usage
new=$(absolute "$2") || usage

programs=(gl_sp_frame gl_sp_snapshot gl_sp_export)
if [[ -d "$old" && -d "$new" ]]; then
  mode=builds
  for build in "$old" "$new"; do
    for p in "${programs[@]}"; do
      [[ -x "$build/$p" ]] || { echo "compare_frame_dumps: $build holds no program $p" >&2; exit 2; }
    done
  done
  checks=(frame summary png vtp vti)
elif [[ -f "$old" && -x "$old" && -f "$new" && -x "$new" ]]; then
  mode=programs
  checks=(output)
else
  echo "compare_frame_dumps: $1 and $2 must be two build folders or two programs" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/gl_sp_compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

# digest DIR COMMAND...: runs COMMAND in the empty folder DIR and prints a
# digest of its standard output, standard error, exit status and the files
# it left there (the dump is hashed as it streams, never kept).
digest() {
  local dir=$1
  shift
  rm -rf "$dir" && mkdir -p "$dir"
  local out
  out=$(cd "$dir" && { "$@" 2>"$dir/.stderr"; echo "exit $?" >"$dir/.status"; } | sha256sum | cut -c1-16)
  {
    echo "stdout $out"
    cat "$dir/.stderr" "$dir/.status"
    for f in "$dir"/*; do
      [[ -e "$f" ]] || continue
      echo "file ${f##*/}"
      cat "$f"
    done
  } | sha256sum | cut -c1-16
  rm -rf "$dir"
}

# run BUILD CHECK WORDS...: the digest of one program's run on the words.
run() {
  local build=$1 check=$2 dir
  shift 2
  dir="$work/$(basename "$build")-$BASHPID"
  case $check in
    output) digest "$dir" "$build" "$@" ;;
    frame) digest "$dir" "$build/gl_sp_frame" "$@" ;;
    summary) digest "$dir" "$build/gl_sp_frame" --summary "$@" ;;
    png) digest "$dir" "$build/gl_sp_snapshot" --size 256x256 --out frame.png "$@" ;;
    vtp) digest "$dir" "$build/gl_sp_export" --out frame.vtp "$@" ;;
    vti) digest "$dir" "$build/gl_sp_export" --grid 12 --out field.vti "$@" ;;
  esac
}

printf '%-8s ' "${checks[@]}"
echo "case"
total=0
differing=0
cases_seen=0
while IFS= read -r line || [[ -n "$line" ]]; do
  [[ "$line" == \#* ]] && continue
  read -ra words <<<"$line"
  cases_seen=$((cases_seen + 1))
  row=""
  notes=""
  for check in "${checks[@]}"; do
    # The two builds side by side.
    run "$old" "$check" "${words[@]}" >"$work/a" &
    b=$(run "$new" "$check" "${words[@]}")
    wait
    a=$(<"$work/a")
    total=$((total + 1))
    if [[ -n "$a" && "$a" == "$b" ]]; then
      row+=$(printf '%-8s ' same)
    else
      row+=$(printf '%-8s ' DIFFER)
      notes+="    $check: $a (old) $b (new)"$'\n'
      differing=$((differing + 1))
    fi
  done
  echo "$row[$line]"
  printf '%s' "$notes"
done <"$cases"

if [[ $differing -eq 0 ]]; then
  echo "$cases_seen cases x ${#checks[@]}: all $total the same"
  exit 0
fi
echo "$cases_seen cases x ${#checks[@]}: $differing of $total DIFFER"
exit 1
