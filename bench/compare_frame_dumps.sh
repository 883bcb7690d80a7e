#!/bin/sh
# Compares the frame dumps of two gl_sp_frame binaries, byte for byte, for
# every line of settings words in bench/frame_dump_cases.txt (an empty line is
# the settings of program start). Prints one line per case and exits 1 if any
# dump differs.
#
#   bench/compare_frame_dumps.sh OLD/gl_sp_frame NEW/gl_sp_frame
set -eu
old=$1
new=$2
cases=$(dirname "$0")/frame_dump_cases.txt
for tool in "$old" "$new"; do
    [ -x "$tool" ] || { echo "compare_frame_dumps: $tool is not a program" >&2; exit 2; }
done
status=0
while IFS= read -r words; do
    # shellcheck disable=SC2086
    a=$( ("$old" $words || echo "exit $?") | sha256sum | cut -c1-16)
    # shellcheck disable=SC2086
    b=$( ("$new" $words || echo "exit $?") | sha256sum | cut -c1-16)
    if [ "$a" = "$b" ]; then
        echo "same    $a  [$words]"
    else
        echo "DIFFER  $a $b  [$words]"
        status=1
    fi
done < "$cases"
exit $status
