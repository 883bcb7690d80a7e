/*
 * Keeps the view's zoom, pan, turn and pivot behind a mutex, so that commands and drawing can run
 * on different threads. A fit passes between them as a flag: one side raises it, the other takes
 * it and stores the resulting pivot and view. The size recorded for each frame gives later zooms
 * their fixed point. Start options are copied when a camera is constructed, so they must be set
 * before that.
 */
#include "viewer/view_camera.h"

namespace {

std::mutex start_mutex;
view_camera::start_options start_with;

}  // namespace

void view_camera::set_start_options(const start_options& options)
{
    std::lock_guard<std::mutex> lock(start_mutex);
    start_with = options;
}

view_camera::view_camera()
{
    std::lock_guard<std::mutex> lock(start_mutex);
    // Only the options' lock is held: no other thread can reach the camera while it is being
    // constructed.
    state_.centre_model = start_with.centre_model;
    state_.triad = start_with.triad;
    fixed_axis_drag_ = start_with.fixed_axis_drag;
    fit_requested_ = start_with.fit;
}

view_camera::state view_camera::snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

scene_placement view_camera::placement() const
{
    // One copy makes the centring, pivot and turn belong to the same moment, and the placement is
    // worked out without the lock.
    const state s = snapshot();
    return camera_placement(s.centre_model, s.pivot_set, s.pivot, s.turn);
}

void view_camera::set_geometry(int32_t width, int32_t height, const pixel_rect& visible)
{
    std::lock_guard<std::mutex> lock(mutex_);
    width_ = width;
    height_ = height;
    visible_ = visible;
}

pixel_rect view_camera::visible() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return visible_;
}

void view_camera::zoom_by(double factor)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (visible_.empty() || width_ <= 0 || height_ <= 0) {
        // No frame yet: about the box's centre (of any square drawable), so
        // the pan stays as it is.
        state_.view = zoom_about(state_.view, factor, 1.0, 1.0, 2, 2);
        return;
    }
    // The fixed point is the middle of the visible part: edges at 100 and 500 give x = 300.
    state_.view = zoom_about(state_.view, factor, 0.5 * (visible_.left + visible_.right),
                             0.5 * (visible_.top + visible_.bottom), width_, height_);
}

void view_camera::zoom_at(double factor, double x, double y)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (width_ <= 0 || height_ <= 0) {
        // zoom_by takes the same mutex, which is not recursive, so calling it with the lock held
        // would deadlock. It checks the size again for itself.
        lock.unlock();
        zoom_by(factor);
        return;
    }
    state_.view = zoom_about(state_.view, factor, x, y, width_, height_);
}

void view_camera::trackball(double dx, double dy)
{
    const rotation step = trackball_turn(dx, dy, degrees_per_pixel);
    if (step.is_identity()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // The old turn is read and the new one stored under one lock, so no drag is lost. The order of
    // the arguments matters, as rotations do not commute.
    state_.turn = compose(step, state_.turn);
}

void view_camera::look_along(look_axis axis)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the turn instead of adding to it. The fit is requested under the same lock, so the
    // thread that takes the request finds the new turn in place.
    state_.turn = look_along_turn(axis);
    fit_requested_ = true;
}

void view_camera::reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The triad, the kind of drag and a pending fit request also stay as they are.
    state_.view = zoom_pan{};
    state_.turn = rotation{};
    state_.pivot_set = false;
    state_.pivot = vec3{};
}

void view_camera::restore(const state& saved)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The kind of drag and a pending fit request are not part of the state, so restoring leaves
    // them alone.
    state_ = saved;
}

void view_camera::set_centre_model(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    state_.centre_model = on;
    // Centring puts the origin at the view's centre again: a fit's pivot
    // and pan would keep it elsewhere.
    state_.pivot_set = false;
    // The zoom factor and the turn stay. This happens on switching off as well as on.
    state_.view.pan_x = 0.0;
    state_.view.pan_y = 0.0;
}

bool view_camera::centre_model() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.centre_model;
}

void view_camera::set_triad(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    state_.triad = on;
}

bool view_camera::triad() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.triad;
}

void view_camera::set_fixed_axis_drag(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    fixed_axis_drag_ = on;
}

bool view_camera::fixed_axis_drag() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fixed_axis_drag_;
}

void view_camera::request_fit()
{
    std::lock_guard<std::mutex> lock(mutex_);
    fit_requested_ = true;
}

bool view_camera::take_fit_request()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Reading and clearing under one lock answers each request once. Several requests before a
    // take count as one, and a later one waits for the next take.
    const bool asked = fit_requested_;
    fit_requested_ = false;
    return asked;
}

void view_camera::apply_fit(const vec3& pivot, const zoom_pan& view)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Pivot and view change together, so a snapshot never pairs a new pivot with an old pan.
    state_.pivot_set = true;
    state_.pivot = pivot;
    state_.view = view;
}
