#!/usr/bin/env bash
# ParaView's pvbatch for the tests, from Debian's paraview and python3-paraview
# packages unpacked into a folder of their own (dpkg -x), never installed:
# Debian's paraview conflicts with python3-vtk9, which other tests use. The
# libraries it links are ordinary packages that scripts/setup.sh --test installs.
#
#   scripts/paraview.sh fetch             downloads and unpacks the two packages
#                                         (apt-get download: needs the network)
#   scripts/paraview.sh pvbatch ARGS...   runs pvbatch from there (it needs an X
#                                         display: DISPLAY); exit 77 and one line
#                                         on standard error when there is none
#
# The folder is $GL_SP_PARAVIEW_DIR, else /tmp/gl_sp_paraview-UID.
set -uo pipefail

dir=${GL_SP_PARAVIEW_DIR:-/tmp/gl_sp_paraview-$(id -u)}
root=$dir/root
unavailable=77

fetch() {
  mkdir -p "$dir" || return 1
  if [[ -x $root/usr/bin/pvbatch && -f $root/usr/lib/python3/dist-packages/paraview/simple.py ]]; then
    return 0
  fi
  local work
  work=$(mktemp -d "$dir/fetch.XXXXXX") || return 1
  # apt-get download writes into the current folder; _apt may not read a
  # private one, so the folder is made readable for the download.
  chmod 755 "$work"
  if ! (cd "$work" && apt-get download -qq paraview python3-paraview); then
    echo "paraview.sh: apt-get download paraview python3-paraview failed" >&2
    rm -rf "$work"
    return 1
  fi
  rm -rf "$root.new" && mkdir -p "$root.new" || return 1
  local deb
  for deb in "$work"/*.deb; do
    dpkg -x "$deb" "$root.new" || { rm -rf "$work" "$root.new"; return 1; }
  done
  rm -rf "$work" "$root" && mv "$root.new" "$root"
}

run_pvbatch() {
  if [[ ! -x $root/usr/bin/pvbatch ]]; then
    echo "paraview.sh: no ParaView unpacked in $dir (scripts/paraview.sh fetch, or scripts/setup.sh --test)" >&2
    exit $unavailable
  fi
  local missing
  missing=$(LD_LIBRARY_PATH=$root/usr/lib/x86_64-linux-gnu/paraview-5.11:$root/usr/lib/x86_64-linux-gnu \
    ldd "$root/usr/bin/pvbatch" 2>/dev/null | awk '/not found/ {print $1}' | sort -u | tr '\n' ' ')
  if [[ -n $missing ]]; then
    echo "paraview.sh: pvbatch lacks libraries: ${missing}(scripts/setup.sh --test installs them)" >&2
    exit $unavailable
  fi
  PATH=$root/usr/bin:$PATH \
    LD_LIBRARY_PATH=$root/usr/lib/x86_64-linux-gnu/paraview-5.11:$root/usr/lib/x86_64-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    PYTHONPATH=$root/usr/lib/python3/dist-packages \
    exec "$root/usr/bin/pvbatch" "$@"
}

case "${1:-}" in
  fetch) fetch ;;
  pvbatch) shift; run_pvbatch "$@" ;;
  *) echo "usage: scripts/paraview.sh fetch | pvbatch ARGS..." >&2; exit 2 ;;
esac
