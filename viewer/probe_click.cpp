/*
 * Resolves a click in two stages: the shell is tested on the calling thread, and only a miss there
 * starts a job that traces the seeded lines and walks the drawn items. Both stages drop a point
 * outside the probe's domain. A point the job finds travels as a message to apply_pick, which
 * checks it again, and both routes store it through the same helper.
 */
#include "viewer/probe_click.h"

#include "render/field/probe.h"
#include "render/frame/seeded_lines.h"
#include "render/scene/pick.h"
#include "render/settings/display_settings.h"

#include "platform/Handler.h"
#include "platform/Looper.h"
#include "platform/Message.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

void take(probe_marks& marks, const vec3d& p, int32_t click)
{
    // The probe moves for every accepted point; the bits add to that, so click 3 moves it, pins it
    // and seeds it.
    marks.set_probe(p);
    if (click & click_pin) marks.add_pin(p);
    if (click & click_seed) marks.add_seed(p);
}

}  // namespace

probe_picker::outcome probe_picker::click(probe_marks& marks, float x, float y, int32_t click, BHandler* target,
                                          uint32_t reply)
{
    // The earlier job goes first, even if this click then picks nothing, so at most one runs at a
    // time.
    stop_all();
    scene_view view;
    if (!marks.shown_view(view)) return outcome::nothing;
    // Off the drawable (NaN included) picks nothing.
    if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(view.width) && y < static_cast<float>(view.height))) {
        return outcome::nothing;
    }
    // A position inside a pixel belongs to that pixel: x 12.7 gives 12. The range check above
    // keeps the cast in bounds.
    const auto px = static_cast<int32_t>(std::floor(x));
    const auto py = static_cast<int32_t>(std::floor(y));
    const display_values values = read_display_values();
    scene_pick pick;
    if (pick_shell(view, px, py, values, pick)) {
        if (!inside_probe_domain(pick.point)) return outcome::nothing;
        take(marks, pick.point, click);
        return outcome::picked;
    }
    job_ = std::make_unique<job>();
    job* running = job_.get();
    // Everything but the job itself is captured by value, so the thread never touches the marks
    // and works with the seeds of this moment.
    running->thread = std::thread([running, view, px, py, values, seeds = marks.seeds(), click, target, reply] {
        const std::vector<seeded_line> seeded =
            trace_seeded_lines(seeded_settings_of(values), seeds, &running->control);
        const scene_pick found = pick_item(view, px, py, values, seeded, &running->control);
        // A stopped walk may have seen only part of the items, so its find is dropped.
        if (running->control.stop_requested() || found.source == pick_source::none) return;
        if (!inside_probe_domain(found.point)) return;
        BMessage answer(reply);
        answer.AddBytes("point", &found.point, sizeof found.point);
        answer.AddInt32("click", click);
        if (BLooper* looper = target->Looper()) looper->PostMessage(&answer, target);
    });
    return outcome::pending;
}

void probe_picker::stop_all()
{
    if (!job_) return;
    // The order matters: the thread uses the control through a plain pointer, so the job is freed
    // only after the join.
    job_->control.request_stop();
    if (job_->thread.joinable()) job_->thread.join();
    job_.reset();
}

bool apply_pick(probe_marks& marks, const BMessage& reply)
{
    const void* data = nullptr;
    size_t size = 0;
    int32_t click = 0;
    if (reply.FindBytes("point", &data, &size) != B_OK || size != sizeof(vec3d)) return false;
    reply.FindInt32("click", &click);
    vec3d p{};
    // Copied out as bytes, since the message's buffer need not be aligned for a vec3d.
    std::memcpy(&p, data, sizeof p);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !inside_probe_domain(p)) return false;
    take(marks, p, click);
    return true;
}
