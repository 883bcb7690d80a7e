#!/usr/bin/env bash
# scripts/check_layout.sh against planted includes: the tree's sources are
# copied to a temporary folder; the copy must pass as it is, and fail, naming
# the rule and the file, once any one bad include (or loose file, or unknown
# room) is planted in it. Each plant is undone before the next.
set -uo pipefail
source_root=$(cd "$(dirname "$0")/../.." && pwd)
copy=$(mktemp -d "${TMPDIR:-/tmp}/gl_sp_layout_test.XXXXXX")
trap 'rm -rf "$copy"' EXIT

for folder in gl geometry platform render export glrecord viewer tools bench scripts; do
  cp -a "$source_root/$folder" "$copy/"
done
check="$copy/scripts/check_layout.sh"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

output=$(bash "$check" 2>&1)
if [[ $? -ne 0 ]]; then
  fail "the clean copy does not pass:"
  echo "$output"
else
  echo "clean copy: passes"
fi

# ACTION|FILE|TEXT|RULE[|NAMED]: append TEXT to FILE (append), create FILE
# holding TEXT (create), or delete the lines of FILE that hold TEXT (drop);
# the check must then exit 1 and print a line starting with RULE, and below it
# a line starting with NAMED (FILE when not given).
cases=(
  'append|geometry/sp.h|#include "render/scene/scene.h"|geometry includes a layer above it'
  'append|render/frame/frame.cpp|#include "viewer/spView.h"|render includes the window layer or a tool'
  'append|platform/Looper.cpp|#include "geometry/sp.h"|the kit includes a layer above it'
  'append|export/png_file.cpp|#include "platform/qt/GuiThread.h"|export includes the viewer or a tool'
  'append|glrecord/glyph_counter.cpp|#include "export/vtk_file.h"|the recording GL includes a layer above it or the file writers'
  'append|viewer/spWin.cpp|#include "tools/progress.h"|the viewer includes a tool, a benchmark or a test'
  'append|viewer/spView.cpp|  #  include <glrecord/glrecord.h>|the viewer includes the recording GL'
  'append|viewer/spWin.h|#include "platform/qt/NativeWindow.h"|the viewer includes the kit'"'"'s Qt backend'
  'append|tools/gl_sp_snapshot.cpp|#include "viewer/key_table.h"|a tool includes the viewer'
  'append|render/settings/display_settings.cpp|#include "render/field/field_model.h"|render/settings includes a higher room (field colour frame kept topology scene)'
  'append|render/field/physical_field.cpp|#include "render/colour/legend.h"|render/field includes a higher room (colour frame kept topology scene)'
  'append|render/field/field_lines.cpp|#include "render/frame/frame.h"|render/field includes a higher room (colour frame kept topology scene)'
  'append|render/colour/legend.cpp|#include "render/frame/frame.h"|render/colour includes a higher room (frame kept topology scene)'
  'append|render/frame/frame.cpp|#include "render/kept/frame_cache.h"|render/frame includes a higher room (kept topology scene)'
  'append|render/kept/frame_cache.cpp|#include "render/scene/scene.h"|render/kept includes a higher room (topology scene)'
  'append|render/field/field_model.cpp|#include <GL/gl.h>|render/field includes a GL header'
  'append|render/field/physical_field.h|#include <EGL/egl.h>|render/field includes a GL header'
  'append|render/field/field_model.h|#include "gl/gl_table.h"|render/field includes a GL header'
  'append|render/field/probe.cpp|#include "geometry/GL_vector.h"|render/field includes a header whose code draws with GL'
  'append|render/field/winding.cpp|#  include <geometry/GL_tickmark.h>|render/field includes a header whose code draws with GL'
  'create|render/loose.cpp|int loose;|render sources outside a room'
  'create|render/extra/extra.cpp|int extra;|render/extra is no room of the order|render/extra'
  'append|platform/Window.cpp|#include <QWidget>|the kit'"'"'s own logic includes Qt'
  'append|viewer/spView.cpp|#include <QString>|Qt included outside platform/qt/'
  'append|render/frame/frame_field_lines.cpp|#include "render/kept/worker_pool.h"|render/frame includes a higher room (kept topology scene)'
  'append|render/topology/line_topology.cpp|#include "render/scene/scene.h"|render/topology includes a higher room (scene)'
  'append|gl/gl_table.cpp|#include "geometry/sp.h"|the GL table includes a layer above it'
)

for c in "${cases[@]}"; do
  IFS='|' read -r action file text rule named_as <<<"$c"
  named_as=${named_as:-$file}
  target="$copy/$file"
  created_folder=""
  case "$action" in
    append)
      cp -p "$target" "$target.orig"
      printf '%s\n' "$text" >>"$target"
      ;;
    create)
      [[ -d "$(dirname "$target")" ]] || created_folder=$(dirname "$target")
      mkdir -p "$(dirname "$target")"
      printf '%s\n' "$text" >"$target"
      ;;
    drop)
      cp -p "$target" "$target.orig"
      grep -vF "$text" "$target.orig" >"$target"
      if cmp -s "$target" "$target.orig"; then fail "$file holds no '$text' to drop"; fi
      ;;
  esac

  output=$(bash "$check" 2>&1)
  code=$?
  # The rule's line, and after it a line naming the file.
  named=$(awk -v rule="$rule" -v name="$named_as" '
    index($0, rule) == 1 && /:$/ { inside = 1; next }
    inside && /:$/ { inside = 0 }
    inside && index($0, name) == 1 && found == "" { found = $0 }
    END { print found }' <<<"$output")
  if [[ $code -ne 1 ]]; then
    fail "$rule: exit $code with '$text' in $file"
    echo "$output"
  elif [[ -z $named ]]; then
    fail "$rule: '$text' in $file not named under the rule"
    echo "$output"
  else
    echo "caught: $rule: $named"
  fi

  case "$action" in
    append | drop) mv "$target.orig" "$target" ;;
    create)
      rm -f "$target"
      [[ -n "$created_folder" ]] && rmdir "$created_folder"
      ;;
  esac
done

# Every plant undone: the copy passes again.
if ! bash "$check" >/dev/null 2>&1; then fail "the copy does not pass once the plants are undone"; fi

if [[ $failures -ne 0 ]]; then
  echo "$failures of ${#cases[@]} planted includes not caught as they should be"
  exit 1
fi
echo "all ${#cases[@]} planted includes caught"
