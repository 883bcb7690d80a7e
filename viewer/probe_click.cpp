#include "viewer/probe_click.h"

#include "render/field/probe.h"
#include "render/frame/seeded_lines.h"
#include "render/scene/pick.h"
#include "render/settings/display_settings.h"

#include <cmath>

bool probe_click(probe_marks& marks, float x, float y, bool seed, bool pin)
{
    scene_view view;
    if (!marks.shown_view(view)) return false;
    // Off the drawable (NaN included) picks nothing.
    if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(view.width) && y < static_cast<float>(view.height))) {
        return false;
    }
    const display_values values = read_display_values();
    const std::vector<seeded_line> seeded = trace_seeded_lines(seeded_settings_of(values), marks.seeds());
    const scene_pick pick =
        pick_scene(view, static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)), values, seeded);
    if (pick.source == pick_source::none || !inside_probe_domain(pick.point)) return false;
    marks.set_probe(pick.point);
    if (pin) marks.add_pin(pick.point);
    if (seed) marks.add_seed(pick.point);
    return true;
}
