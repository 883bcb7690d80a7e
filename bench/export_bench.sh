#!/usr/bin/env bash
# Sizes, write times and peak memory of gl_sp_export's files, for an old
# build and a new one, against dd writing as many bytes to the same disk:
#
#   bench/export_bench.sh OLD NEW [FOLDER]
#
# OLD and NEW are folders holding gl_sp_export (a build folder, saved
# binaries); FOLDER (default: NEW/export_bench) is where the files are
# written, on the disk being measured; each file is removed once measured.
# NEW is run raw (its default) and with --compress zlib; OLD as it is. For
# each case: bytes, seconds (wall, from start to the file synced and renamed
# into place), MB/s (10^6 bytes a second) and peak resident memory
# (/usr/bin/time -v's "Maximum resident set size"); then dd's MB/s writing
# the new raw file's size with conv=fdatasync, and whether the new raw
# export's peak memory stays under a quarter of its file. The load average is
# printed before and after: on a shared machine the figures move with it.
set -euo pipefail

[[ $# -eq 2 || $# -eq 3 ]] || { echo "usage: export_bench.sh OLD NEW [FOLDER]" >&2; exit 2; }
old=$1/gl_sp_export
new=$2/gl_sp_export
folder=${3:-$2/export_bench}
for p in "$old" "$new"; do [[ -x "$p" ]] || { echo "export_bench: no program $p" >&2; exit 2; }; done
[[ -x /usr/bin/time ]] || { echo "export_bench: needs /usr/bin/time (package time)" >&2; exit 2; }
mkdir -p "$folder"

cases=(
  "frame.vtp|"
  "boost.vtp|render_shell=0 rez=20 follow_boost=1"
  "lines.vtp|render_shell=0 rez=20 follow_boost=1 field_lines=1"
  "grid.vti|--grid 101"
)

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)   ($(nproc) cores; folder $folder on $(df --output=source "$folder" | tail -1))"
printf '%-58s %-10s %14s %9s %9s %11s\n' case build bytes seconds MB/s peak_RSS_MB

# Runs one export; sets bytes, seconds, rss_kb.
measure() {
  local program=$1 file=$2
  shift 2
  local log
  log=$(mktemp)
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -v "$program" "$@" --out "$file" > /dev/null 2> "$log" || { cat "$log" >&2; rm -f "$log"; exit 1; }
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc -l)
  rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
  bytes=$(stat -c %s "$file")
  rm -f "$log" "$file"
}

report() {
  printf '%-58s %-10s %14d %9.2f %9.1f %11.1f\n' "$1" "$2" "$bytes" "$seconds" \
    "$(echo "$bytes / $seconds / 1000000" | bc -l)" "$(echo "$rss_kb / 1024" | bc -l)"
}

declare -A raw_bytes raw_seconds raw_rss
for c in "${cases[@]}"; do
  name=${c%%|*}
  read -r -a words <<< "${c#*|}"
  label="${name%%.*}: ${c#*|}"
  [[ -z "${c#*|}" ]] && label="${name%%.*}: (the settings of program start)"
  measure "$old" "$folder/$name" "${words[@]}"
  report "$label" old
  measure "$new" "$folder/$name" "${words[@]}"
  report "$label" new-raw
  raw_bytes[$name]=$bytes raw_seconds[$name]=$seconds raw_rss[$name]=$rss_kb
  measure "$new" "$folder/$name" --compress zlib "${words[@]}"
  report "$label" new-zlib
done

echo
echo "dd to the same disk, as many bytes as each new raw file (bs=1M count=N conv=fdatasync):"
for c in "${cases[@]}"; do
  name=${c%%|*}
  count=$(((raw_bytes[$name] + 1048575) / 1048576))
  [[ $count -lt 1 ]] && count=1
  start=$(date +%s.%N)
  dd if=/dev/zero of="$folder/dd.bin" bs=1M count=$count conv=fdatasync status=none
  end=$(date +%s.%N)
  rm -f "$folder/dd.bin"
  dd_seconds=$(echo "$end - $start" | bc -l)
  dd_rate=$(echo "$count * 1048576 / $dd_seconds / 1000000" | bc -l)
  ours=$(echo "${raw_bytes[$name]} / ${raw_seconds[$name]} / 1000000" | bc -l)
  printf '  %-10s dd %5d MiB in %6.2f s = %7.1f MB/s; gl_sp_export raw %7.1f MB/s (%.2f of dd)\n' "$name" "$count" \
    "$dd_seconds" "$dd_rate" "$ours" "$(echo "$ours / $dd_rate" | bc -l)"
done

echo
quarter=$((raw_bytes[boost.vtp] / 4))
rss_bytes=$((raw_rss[boost.vtp] * 1024))
verdict=$([[ $rss_bytes -lt $quarter ]] && echo "below" || echo "NOT below")
echo "peak RSS of the streamed export of all shells at rez 20 with the boost: $((rss_bytes / 1048576)) MiB," \
  "$verdict a quarter of its $((raw_bytes[boost.vtp] / 1048576)) MiB file ($((quarter / 1048576)) MiB)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ $rss_bytes -lt $quarter ]]
