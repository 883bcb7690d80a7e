#!/usr/bin/env bash
# Checks that includes run one way through the tree: the GL table (gl/) under
# everything, geometry and platform above it, render above geometry, viewer above render and platform, the
# programs on top; and that the kit's own logic (platform/*.cpp, *.h) stays
# free of Qt. Prints every include that breaks a rule; exits 1 if there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
# forbid FOLDER PATTERN WHY: no file under FOLDER may include a path matching PATTERN.
forbid() {
  local folder=$1 pattern=$2 why=$3
  local hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" "$folder" \
           --include='*.h' --include='*.cpp' --include='*.c' 2>/dev/null)
  if [[ -n "$hits" ]]; then
    echo "$why:"
    echo "$hits"
    status=1
  fi
}

forbid gl 'geometry/|render/|viewer/|platform/|glrecord/|export/|tools/' "the GL table includes a layer above it"
forbid geometry 'render/|viewer/|platform/|glrecord/|export/|tools/' "geometry includes a layer above it"
forbid render 'viewer/|platform/|glrecord/|export/|tools/|Q[A-Za-z]' "render includes the window layer or a tool"
forbid platform 'render/|viewer/|geometry/|glrecord/|export/|tools/' "the kit includes a layer above it"
forbid export 'viewer/|platform/qt/|tools/|Q[A-Za-z]' "export includes the viewer or a tool"
forbid glrecord 'render/|viewer/|platform/|tools/' "the recording GL includes a layer above it"
forbid viewer 'tools/|bench/|tests/' "the viewer includes a tool, a benchmark or a test"

# The kit's logic outside qt/ and egl/ includes no Qt header.
qt_hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' platform/*.h platform/*.cpp 2>/dev/null)
if [[ -n "$qt_hits" ]]; then
  echo "the kit's own logic includes Qt:"
  echo "$qt_hits"
  status=1
fi
# Qt stays in platform/qt/ (and the tests' kit helpers).
qt_elsewhere=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' gl geometry render viewer export glrecord tools bench platform/egl \
                 --include='*.h' --include='*.cpp' 2>/dev/null)
if [[ -n "$qt_elsewhere" ]]; then
  echo "Qt included outside platform/qt/:"
  echo "$qt_elsewhere"
  status=1
fi

[[ $status -eq 0 ]] && echo "include directions hold"
exit $status
