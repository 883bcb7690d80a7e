#!/usr/bin/env bash
# Checks that includes run one way through the tree: the GL table (gl/) under
# everything, geometry and platform above it, render above geometry, export
# and the recording GL above render, viewer above render and platform, the
# programs on top; that render's rooms include only rooms below them
# (settings < field < colour < frame < kept < topology < scene) and the field
# model no GL, nor a header whose code draws with it; and that the kit's own
# logic (platform/*.cpp, *.h) stays free of Qt. Prints every include that
# breaks a rule under the rule's name; exits 1 if there is one.
#
# Run from anywhere: it checks the tree it sits in (its parent folder).
set -uo pipefail
cd "$(dirname "$0")/.."

# The rooms of render/, lowest first.
rooms=(settings field colour frame kept topology scene)

# Crossings the tree still has, as "FILE INCLUDED". Each is tolerated here and
# named on every run; one that is gone fails the check until it is taken off
# the list, so the list only shrinks.
allowed=(
)
declare -A allowed_seen=()

status=0

# forbid FOLDER PATTERN WHY: no file under FOLDER may include a path matching
# PATTERN (an extended regular expression matched at the start of the path
# inside the quotes or angle brackets).
forbid() {
  local folder=$1 pattern=$2 why=$3
  local hits="" line file included entry
  while IFS= read -r line; do
    [[ -z "$line" ]] && continue
    file=${line%%:*}
    included=$(sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*)[">].*/\1/' <<<"$line")
    entry="$file $included"
    local tolerated=0 a
    for a in "${allowed[@]}"; do
      if [[ "$a" == "$entry" ]]; then
        tolerated=1
        allowed_seen[$a]=1
      fi
    done
    [[ $tolerated -eq 1 ]] && continue
    hits+="$line"$'\n'
  done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)" "$folder" \
             --include='*.h' --include='*.cpp' --include='*.c' 2>/dev/null)
  if [[ -n "$hits" ]]; then
    echo "$why:"
    printf '%s' "$hits"
    status=1
  fi
}

# --- the floors ---
forbid gl 'geometry/|render/|viewer/|platform/|glrecord/|export/|tools/' "the GL table includes a layer above it"
forbid geometry 'render/|viewer/|platform/|glrecord/|export/|tools/' "geometry includes a layer above it"
forbid render 'viewer/|platform/|glrecord/|export/|tools/|Q[A-Za-z]' "render includes the window layer or a tool"
forbid platform 'render/|viewer/|geometry/|glrecord/|export/|tools/' "the kit includes a layer above it"
forbid export 'viewer/|platform/qt/|tools/|Q[A-Za-z]' "export includes the viewer or a tool"
forbid glrecord 'render/|viewer/|platform/|tools/|export/' "the recording GL includes a layer above it or the file writers"
forbid viewer 'tools/|bench/|tests/' "the viewer includes a tool, a benchmark or a test"
forbid viewer 'glrecord/' "the viewer includes the recording GL"
forbid viewer 'platform/qt/' "the viewer includes the kit's Qt backend"
forbid tools 'viewer/' "a tool includes the viewer"

# --- render's rooms ---
# Every source of render/ sits in a room, and every room is in the order.
loose=$(find render -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
if [[ -n "$loose" ]]; then
  echo "render sources outside a room (${rooms[*]}):"
  echo "$loose"
  status=1
fi
for folder in $(find render -mindepth 1 -maxdepth 1 -type d -printf '%f\n' 2>/dev/null | sort); do
  if [[ " ${rooms[*]} " != *" $folder "* ]]; then
    echo "render/$folder is no room of the order (${rooms[*]}):"
    echo "render/$folder"
    status=1
  fi
done
# No room includes one above it.
for ((i = 0; i < ${#rooms[@]} - 1; ++i)); do
  higher=("${rooms[@]:i+1}")
  pattern=$(printf 'render/%s/|' "${higher[@]}")
  forbid "render/${rooms[i]}" "${pattern%|}" "render/${rooms[i]} includes a higher room (${higher[*]})"
done
# The field model is mathematics: no GL, no EGL, not even the GL table.
forbid render/field 'GL/|GLES[0-9]*/|EGL/|KHR/|gl/' "render/field includes a GL header"
# Nor a header of the floors below whose code draws: one whose source file
# includes a GL header (geometry's GL_vector.h, say, whose glyphs draw
# themselves), through which the field would call GL all the same.
drawing=""
while IFS= read -r source; do
  header=${source%.cpp}.h
  [[ -f "$header" ]] && drawing+="${header//./\\.}|"
done < <(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](GL/|GLES[0-9]*/|EGL/|KHR/|gl/)' geometry render/settings \
           --include='*.cpp' 2>/dev/null | sort)
if [[ -n "$drawing" ]]; then
  forbid render/field "${drawing%|}" "render/field includes a header whose code draws with GL"
fi

# --- Qt ---
# The kit's logic outside qt/ and egl/ includes no Qt header.
qt_hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' platform/*.h platform/*.cpp 2>/dev/null)
if [[ -n "$qt_hits" ]]; then
  echo "the kit's own logic includes Qt:"
  echo "$qt_hits"
  status=1
fi
# Qt stays in platform/qt/ (and the tests' kit helpers).
qt_elsewhere=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' gl geometry render viewer export glrecord tools \
                 bench platform/egl --include='*.h' --include='*.cpp' 2>/dev/null)
if [[ -n "$qt_elsewhere" ]]; then
  echo "Qt included outside platform/qt/:"
  echo "$qt_elsewhere"
  status=1
fi

# --- the tolerated crossings ---
for a in "${allowed[@]}"; do
  if [[ -z "${allowed_seen[$a]:-}" ]]; then
    echo "a tolerated crossing is gone; take it off the list in scripts/check_layout.sh:"
    echo "$a"
    status=1
  fi
done

if [[ $status -eq 0 ]]; then
  echo "include directions hold"
  for a in "${allowed[@]}"; do echo "tolerated for now: ${a% *} includes ${a#* }"; done
fi
exit $status
