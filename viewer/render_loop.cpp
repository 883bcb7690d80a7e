#include "viewer/render_loop.h"

#include "render/scene/drawn_extent.h"
#include "render/scene/kept_scene.h"
#include "render/scene/scene.h"
#include "viewer/status_line.h"
#include "viewer/status_overlay.h"
#include "viewer/visible_area.h"
#include "render/scene/triad.h"

#include "platform/Alert.h"
#include "platform/GLView.h"
#include "platform/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <string>

// Contents: construction and start; the spin and the frame; the view
// controls and what the loop reports; repaints; the thread bodies and their
// pacing; stopping the threads.

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

std::atomic<int32_t> start_swap_interval{1};
std::atomic<bool> start_status{false};

// Adds a turn of `degrees` to a pending turn, kept within -359 .. 359.
void add_turn(std::atomic<int32_t>& pending, int32_t degrees)
{
    // Both terms stay within -359 .. 359, so their sum cannot overflow: 350 and a turn of 20 give
    // 370, kept as 10. A failed exchange reloads now and the sum is made afresh.
    const int32_t step = degrees % 360;
    int32_t now = pending.load(relaxed);
    while (!pending.compare_exchange_weak(now, (now + step) % 360, relaxed)) {}
}

void* view_proc(const char* name, void* view) { return static_cast<BGLView*>(view)->GetGLProcAddress(name); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and start

void render_loop::exit_flag::store(bool value, std::memory_order order)
{
    value_.store(value, order);
    // The frame in progress goes on to its end and is shown; only the idle
    // sleep is cut short. ExitThreads stops the frame itself.
    if (value) loop_.wake();
}

render_loop::render_loop(BGLView& surface)
    : read_board_sem(create_sem(0, "read")), write_board_sem(create_sem(1, "write")), surface_(surface)
{
    show_status_.store(start_status.load(relaxed), relaxed);
}

render_loop::~render_loop() = default;

void render_loop::set_swap_interval(int32_t interval) { start_swap_interval.store(interval, relaxed); }

int32_t render_loop::swap_interval() { return start_swap_interval.load(relaxed); }

void render_loop::set_start_show_status(bool on) { start_status.store(on, relaxed); }

bool render_loop::start_show_status() { return start_status.load(relaxed); }

void render_loop::start()
{
    std::lock_guard<std::mutex> lock(repaint_mutex_);
    spawn_calc_thread();
    spawn_draw_thread();
}

void render_loop::spawn_calc_thread()
{
    calc_running_ = true;
    calcThreadId = spawn_thread([](void* loop) { return static_cast<render_loop*>(loop)->calcThread(); }, "calcThread",
                                B_NORMAL_PRIORITY, this);
    resume_thread(calcThreadId);
}

void render_loop::spawn_draw_thread()
{
    drawing_ = true;
    drawThreadId = spawn_thread([](void* loop) { return static_cast<render_loop*>(loop)->drawThread(); }, "drawThread",
                                B_NORMAL_PRIORITY, this);
    resume_thread(drawThreadId);
}

bool render_loop::resume()
{
    std::lock_guard<std::mutex> lock(repaint_mutex_);
    if (quitting_.load(relaxed) || !exitFlag.load(relaxed)) return false;
    // A thread that has not yet seen the flag goes on as if it had never
    // been set (each decides to end under this mutex); one that has ended is
    // made again.
    exitFlag.store(false, relaxed);
    status_t ignored;
    if (!calc_running_) {
        wait_for_thread(calcThreadId, &ignored);
        // The handshake's one token may have ended with the old thread: the
        // semaphores go back to their start, write 1 and read 0.
        while (acquire_sem_etc(read_board_sem, 1, B_RELATIVE_TIMEOUT, 0) == B_OK) {}
        while (acquire_sem_etc(write_board_sem, 1, B_RELATIVE_TIMEOUT, 0) == B_OK) {}
        release_sem(write_board_sem);
        spawn_calc_thread();
    }
    if (!drawing_) {
        wait_for_thread(drawThreadId, &ignored);
        spawn_draw_thread();
    }
    wake();
    return true;
}

bool render_loop::thread_ends(bool& running)
{
    if (!exitFlag.load(relaxed)) return false;
    std::lock_guard<std::mutex> lock(repaint_mutex_);
    if (!exitFlag.load(relaxed)) return false;  // resumed meanwhile
    running = false;
    return true;
}

void render_loop::prepare_drawing()
{
    // Once: a drawing thread started again by resume() goes on with the
    // kept frame of the first.
    if (prepared_) return;
    prepared_ = true;
    surface_.LockGL();
    std::string error;
    try {
        kept_ = kept_scene::create(view_proc, &surface_, error);
    } catch (const std::exception&) {
        // No memory or no threads for the pool (std::bad_alloc,
        // std::system_error): every frame is drawn glyph by glyph instead.
        kept_.reset();
    }
    surface_.UnlockGL();
    uses_kept_frame_.store(kept_ != nullptr, relaxed);
}

// ---------------------------------------------------------------------------
// The spin and the frame

void render_loop::SpinCalc()
{
    xAngle = spin_step(xAngle, xSpin.load(relaxed));
    yAngle = spin_step(yAngle, ySpin.load(relaxed));
    zAngle = spin_step(zAngle, zSpin.load(relaxed));
}

void render_loop::apply_view_requests()
{
    if (reset_pending_.exchange(false, relaxed)) {
        xAngle = 0;
        yAngle = 0;
        zAngle = 0;
    }
    if (angles_pending_.exchange(false, std::memory_order_acquire)) {
        xAngle = pending_angles_[0].load(relaxed);
        yAngle = pending_angles_[1].load(relaxed);
        zAngle = pending_angles_[2].load(relaxed);
    }
    const int32_t x_turn = pending_x_turn_.exchange(0, relaxed);
    const int32_t y_turn = pending_y_turn_.exchange(0, relaxed);
    xAngle = (xAngle + x_turn) % 360;
    yAngle = (yAngle + y_turn) % 360;
}

scene_placement render_loop::placement() const { return camera_.placement(); }

overlay_area render_loop::visible_overlay() const
{
    const BWindow* window = surface_.Window();
    if (!window) return whole_drawable(drawable_width_, drawable_height_);
    return visible_area(surface_.Frame(), window->Bounds(), drawable_width_, drawable_height_);
}

bool render_loop::lay_out_status_overlay(const int32_t angles[3], const scene_placement& placement, status_layout& out)
{
    if (!show_status_.load(relaxed)) return false;
    view_status status;
    status.settings = read_display_values();
    status.x_spin = xSpin.load(relaxed);
    status.y_spin = ySpin.load(relaxed);
    status.z_spin = zSpin.load(relaxed);
    status.stopped = exitFlag.load(relaxed);
    status.frames_per_second = frames_per_second();
    float cx = 0.0f, cy = 0.0f;
    model_centre_pixel(angles[0], angles[1], angles[2], placement, loaded_box_, drawable_width_, drawable_height_, cx,
                       cy);
    try {
        out = lay_out_status(status_line(status), placement.overlay, cx, cy);
    } catch (const std::bad_alloc&) {
        return false;  // no line this frame; the frame itself is whole
    }
    return true;
}

void render_loop::set_show_status(bool on)
{
    show_status_.store(on, relaxed);
    request_repaint();
}

void render_loop::update_box()
{
    int32_t width = 0, height = 0;
    surface_.GetDrawableSize(&width, &height);
    drawable_width_ = width;
    drawable_height_ = height;
    const BRect frame = surface_.Frame();
    const BWindow* window = surface_.Window();
    const BRect bounds = window ? window->Bounds() : frame;
    camera_.set_geometry(width, height,
                         visible_area(frame.left, frame.top, frame.right, frame.bottom, bounds.Width(),
                                      bounds.Height(), width, height));
    const zoom_pan view = camera_.snapshot().view;
    const scene_box box = panned_box(width, height, view);
    loaded_view_ = view;
    if (box == loaded_box_) return;
    load_scene_box(box);
    loaded_box_ = box;
}

scene_view render_loop::current_view(const scene_placement& place)
{
    scene_view view;
    surface_.GetDrawableSize(&view.width, &view.height);
    view.camera = loaded_view_;
    view.x_angle = xAngle;
    view.y_angle = yAngle;
    view.z_angle = zAngle;
    view.placement = place;
    return view;
}

bool render_loop::draw_overlay(const scene_view& view)
{
    marks_.seeds_if_changed(overlay_seeds_version_, overlay_seeds_);
    if (marks_.pins_if_changed(overlay_pins_version_, overlay_pins_)) overlay_.set_pins(overlay_pins_);
    if (!overlay_.update_lines(read_display_values(), overlay_seeds_, overlay_seeds_version_, &control_)) return false;
    overlay_.draw(view);
    return true;
}

void render_loop::Display()
{
    {
        std::lock_guard<std::mutex> lock(repaint_mutex_);
        repaint_pending_ = false;
    }
    surface_.LockGL();
    update_box();
    scene_placement place = placement();
    const overlay_area seen = visible_overlay();
    place.overlay = seen;
    const int32_t angles[3] = {xAngle, yAngle, zAngle};
    status_layout status;
    const bool status_on = lay_out_status_overlay(angles, place, status);
    // The legends beside the settings line, never under it.
    if (status_on) place.overlay = area_clear_of(seen, status);
    control_.points_total.store(0, relaxed);
    control_.points_done.store(0, relaxed);
    frame_started_.store(system_time(), relaxed);
    // A key's change ends the frame in flight at its next block or grid
    // point, unshown, and the next frame draws the new settings at once.
    control_.abandon_on_change(settings_change_count());
    bool whole = false;
    try {
        if (camera_.take_fit_request()) {
            fit_frame();
            update_box();
            // This frame is drawn about the fit's pivot already.
            const overlay_area laid_out = place.overlay;
            place = placement();
            place.overlay = laid_out;
        }
        if (kept_) {
            whole = kept_->draw(xAngle, yAngle, zAngle, &control_, place);
            recomputes_.store(kept_->frame().recomputes(), relaxed);
        } else {
            whole = draw_scene(xAngle, yAngle, zAngle, &control_, place);
        }
        if (whole && !control_.stop_requested()) whole = draw_overlay(current_view(place));
    } catch (const std::bad_alloc&) {
        frame_started_.store(0, relaxed);
        surface_.UnlockGL();
        frame_failed();
        return;
    }
    frame_started_.store(0, relaxed);
    // A frame cut short by a stop request is never shown; one ended by a
    // change leaves its angles to the next.
    const bool shown = whole && !control_.stop_requested();
    abandoned_ = !shown && !control_.stop.load(relaxed);
    if (shown) {
        draw_triad_if_on(xAngle, yAngle, zAngle);
        if (status_on) draw_status(status, seen);
        surface_.SwapBuffers();
        drawn_view_ = current_view(place);
        marks_.set_shown_view(drawn_view_);
        drawn_placement_ = place;
        drawn_angles_[0] = xAngle;
        drawn_angles_[1] = yAngle;
        drawn_angles_[2] = zAngle;
        for (int i = 0; i < 3; ++i) shown_angles_[i].store(drawn_angles_[i], relaxed);
        last_frame_kept_ = kept_ && kept_->frame().holds_frame();
        count_frame();
    }
    surface_.UnlockGL();
}

void render_loop::frame_failed()
{
    failed_ = true;
    failed_values_ = read_display_values();
    try {
        (new BAlert("Not Enough Memory",
                    "There is not enough memory for the frame of these settings, so it is not drawn. "
                    "Change a setting (a coarser grid, shorter chains or lines) to draw again.",
                    "Close", nullptr, nullptr, B_WIDTH_AS_USUAL, B_WARNING_ALERT))
            ->Go(nullptr);
    } catch (const std::bad_alloc&) {
        // Not even the box could be had; the loop goes on all the same.
    }
}

bool render_loop::still_failed()
{
    if (failed_ && read_display_values() == failed_values_) return true;
    failed_ = false;
    return false;
}

// ---------------------------------------------------------------------------
// The view controls and what the loop reports

void render_loop::turn_by(int32_t dx_degrees, int32_t dy_degrees)
{
    if (dx_degrees % 360 == 0 && dy_degrees % 360 == 0) return;
    add_turn(pending_y_turn_, dx_degrees);
    add_turn(pending_x_turn_, dy_degrees);
    wake();
}

void render_loop::trackball_by(float dx_pixels, float dy_pixels)
{
    camera_.trackball(dx_pixels, dy_pixels);
    wake();
}

void render_loop::zoom_by(float factor)
{
    if (!(factor > 0.0f) || !std::isfinite(factor)) return;
    // At a bound the zoom stays: nothing to draw.
    const zoom_pan before = camera_.snapshot().view;
    camera_.zoom_by(factor);
    if (!(camera_.snapshot().view == before)) wake();
}

void render_loop::zoom_at(float factor, float x, float y)
{
    if (!(factor > 0.0f) || !std::isfinite(factor) || !std::isfinite(x) || !std::isfinite(y)) return;
    const zoom_pan before = camera_.snapshot().view;
    camera_.zoom_at(factor, x, y);
    if (!(camera_.snapshot().view == before)) wake();
}

void render_loop::fit_to_window()
{
    camera_.request_fit();
    wake();
}

void render_loop::look_along(look_axis axis)
{
    pending_x_turn_.store(0, relaxed);
    pending_y_turn_.store(0, relaxed);
    camera_.look_along(axis);
    reset_pending_.store(true, relaxed);
    wake();
}

void render_loop::reset_view()
{
    pending_x_turn_.store(0, relaxed);
    pending_y_turn_.store(0, relaxed);
    camera_.reset();
    reset_pending_.store(true, relaxed);
    wake();
}

void render_loop::set_saved_camera(const saved_camera& camera)
{
    xSpin.store(camera.x_spin, relaxed);
    ySpin.store(camera.y_spin, relaxed);
    zSpin.store(camera.z_spin, relaxed);
    view_camera::state now;
    now.view = saved_zoom_pan(camera);
    now.view.zoom = std::clamp(camera.zoom, min_scene_zoom, max_scene_zoom);
    now.turn = camera.turn;
    now.centre_model = camera.centre_model;
    now.pivot_set = camera.pivot_set;
    now.pivot = camera.pivot;
    now.triad = camera.triad;
    camera_.restore(now);
    const int32_t angles[3] = {camera.x_angle, camera.y_angle, camera.z_angle};
    for (int i = 0; i < 3; ++i) {
        pending_angles_[i].store(angles[i], relaxed);
        shown_angles_[i].store(angles[i], relaxed);
    }
    pending_x_turn_.store(0, relaxed);
    pending_y_turn_.store(0, relaxed);
    angles_pending_.store(true, std::memory_order_release);
    wake();
}

saved_camera render_loop::saved_camera_now() const
{
    saved_camera c;
    c.x_angle = shown_angles_[0].load(relaxed);
    c.y_angle = shown_angles_[1].load(relaxed);
    c.z_angle = shown_angles_[2].load(relaxed);
    c.x_spin = xSpin.load(relaxed);
    c.y_spin = ySpin.load(relaxed);
    c.z_spin = zSpin.load(relaxed);
    const view_camera::state now = camera_.snapshot();
    c.zoom = now.view.zoom;
    c.centre_model = now.centre_model;
    c.pan_x = now.view.pan_x;
    c.pan_y = now.view.pan_y;
    c.half_depth = now.view.half_depth;
    c.turn = now.turn;
    c.pivot_set = now.pivot_set;
    c.pivot = now.pivot;
    c.triad = now.triad;
    return c;
}

void render_loop::set_centre_model(bool on)
{
    if (camera_.centre_model() == on) return;
    camera_.set_centre_model(on);
    wake();
}

void render_loop::fit_frame()
{
    const view_camera::state now = camera_.snapshot();
    const rotation view = view_rotation(now.turn, xAngle, yAngle, zAngle);
    drawn_extent extent;
    bool measured = false;
    if (kept_) {
        const kept_frame::state state = kept_->frame().update(&control_);
        if (state == kept_frame::state::stopped) return;
        if (kept_->frame().holds_frame()) {
            extent = extent_of(kept_->frame().arrays(), view);
            measured = true;
        }
    }
    if (!measured && !extent_of_walk(read_display_values(), view, &control_, extent)) return;
    if (!extent.any) return;
    const double radius = extent.radius();
    // While the scene spins, the sphere about the pivot that holds every
    // vertex: the picture stays inside whatever the angles; still, what is
    // drawn as it is seen now.
    const eye_extent across =
        spinning() ? eye_extent{-radius, -radius, radius, radius} : extent.about_centre(view);
    constexpr double fill = 0.9;
    camera_.apply_fit(extent.centre(), fit_extent(across, 1.05 * radius, camera_.visible(), drawable_width_,
                                                  drawable_height_, fill, now.view));
}

void render_loop::draw_triad_if_on(int32_t x_angle, int32_t y_angle, int32_t z_angle)
{
    const view_camera::state now = camera_.snapshot();
    if (!now.triad) return;
    draw_triad(view_rotation(now.turn, x_angle, y_angle, z_angle), camera_.visible(), drawable_width_,
               drawable_height_);
}

void render_loop::set_visible(bool visible)
{
    visible_.store(visible, relaxed);
    wake();
    if (visible) request_repaint();
}

void render_loop::count_frame()
{
    const bigtime_t now = system_time();
    frames_shown_.fetch_add(1, relaxed);
    last_shown_.store(now, relaxed);
    if (rate_window_frames_ == 0) rate_window_start_ = now;
    ++rate_window_frames_;
    const bigtime_t elapsed = now - rate_window_start_;
    if (elapsed >= 500000) {
        // n frames span n - 1 intervals: 31 frames over 500000 microseconds give 30 * 1e6 / 500000
        // = 60 a second. The last frame then opens the next window as its first.
        frames_per_second_.store(static_cast<float>((rate_window_frames_ - 1) * 1e6 / static_cast<double>(elapsed)),
                                 relaxed);
        rate_window_start_ = now;
        rate_window_frames_ = 1;
    }
}

float render_loop::frames_per_second() const
{
    const bigtime_t last = last_shown_.load(relaxed);
    if (last == 0 || system_time() - last > 2000000) return 0.0f;
    return frames_per_second_.load(relaxed);
}

// Returns -1 when there is nothing to show: no frame under way, one not yet past progress_delay,
// or a total still 0.
double render_loop::frame_progress() const
{
    const bigtime_t started = frame_started_.load(relaxed);
    if (started == 0 || system_time() - started <= progress_delay) return -1.0;
    const int64_t total = control_.points_total.load(relaxed);
    if (total <= 0) return -1.0;
    const int64_t done = control_.points_done.load(relaxed);
    return std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
}

// ---------------------------------------------------------------------------
// Repaints

void render_loop::request_repaint()
{
    {
        // Held across the test and the painting, so drawThread cannot end between the two and
        // leave the request unserved.
        std::lock_guard<std::mutex> lock(repaint_mutex_);
        if (drawing_) {
            repaint_pending_ = true;
        } else {
            // Nothing draws any more: the last frame is painted here. The
            // drawing thread's state is ours now (it ended under this mutex).
            repaint_last_frame();
            return;
        }
    }
    wake();
}

void render_loop::repaint_last_frame()
{
    if (!kept_ || !last_frame_kept_ || !visible_.load(relaxed) || quitting_.load(relaxed)) return;
    surface_.LockGL();
    update_box();
    scene_placement place = drawn_placement_;
    const overlay_area seen = visible_overlay();
    place.overlay = seen;
    status_layout status;
    const bool status_on = lay_out_status_overlay(drawn_angles_, place, status);
    if (status_on) place.overlay = area_clear_of(seen, status);
    if (kept_->redraw(drawn_angles_[0], drawn_angles_[1], drawn_angles_[2], place)) {
        // The overlay as it was drawn, at the drawable's new size.
        drawn_view_ = current_view(drawn_placement_);
        drawn_view_.x_angle = drawn_angles_[0];
        drawn_view_.y_angle = drawn_angles_[1];
        drawn_view_.z_angle = drawn_angles_[2];
        overlay_.draw(drawn_view_);
        marks_.set_shown_view(drawn_view_);
        draw_triad_if_on(drawn_angles_[0], drawn_angles_[1], drawn_angles_[2]);
        if (status_on) draw_status(status, seen);
        surface_.SwapBuffers();
    }
    surface_.UnlockGL();
}

// ---------------------------------------------------------------------------
// The thread bodies and their pacing

int32_t render_loop::drawThread()
{
    prepare_drawing();
    for (;;) {
        if (exitFlag.load(relaxed)) {
            // The end is decided under the repaint mutex, so that resume()
            // either finds this thread going on or finds it ended.
            std::lock_guard<std::mutex> lock(repaint_mutex_);
            if (!exitFlag.load(relaxed)) continue;
            drawing_ = false;
            // A repaint asked for while the last frame was being finished is
            // owed; with the settings shown, the last frame again with
            // "stopped" in them.
            if ((repaint_pending_ || show_status_.load(relaxed)) && !quitting_.load(relaxed)) repaint_last_frame();
            repaint_pending_ = false;
            return 1;
        }
        if (!visible_.load(relaxed)) {
            wait_while_hidden();
            continue;
        }
        if (still_failed()) {
            sleep_unless_woken(idle_sleep);
            continue;
        }
        apply_view_requests();
        if (!abandoned_) SpinCalc();
        Display();
        pace();
    }
}

int32_t render_loop::calcThread()
{
    for (;;) {
        if (thread_ends(calc_running_)) return 1;
        acquire_sem(write_board_sem);
        if (thread_ends(calc_running_)) return 1;
        release_sem(read_board_sem);
    }
}

void render_loop::pace()
{
    if (handshake_requested()) {
        try_handshake();
        return;
    }
    if (spinning()) return;
    // A change since the last frame began (one that abandoned it, say) is
    // drawn at once.
    if (settings_change_count() != control_.changes_at_start.load(relaxed)) return;
    sleep_unless_woken(idle_sleep);
}

bool render_loop::handshake_requested() const { return continuousFlag.load(relaxed) || stepFlag.load(relaxed); }

void render_loop::try_handshake()
{
    // A time-out only means the next frame comes before the next try.
    if (acquire_sem_etc(read_board_sem, 1, B_RELATIVE_TIMEOUT, handshake_timeout) == B_TIMED_OUT) return;
    // Cleared only with a token in hand, so a step request outlives time-outs.
    stepFlag.store(false, relaxed);
    release_sem(write_board_sem);
}

bool render_loop::spinning() const
{
    return xSpin.load(relaxed) != 0.0f || ySpin.load(relaxed) != 0.0f || zSpin.load(relaxed) != 0.0f;
}

void render_loop::wake()
{
    {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        // Set under the mutex and left set, so a wake that comes just before a sleep ends that
        // sleep at once.
        woken_ = true;
    }
    wake_.notify_all();
}

void render_loop::sleep_unless_woken(bigtime_t microseconds)
{
    std::unique_lock<std::mutex> lock(wake_mutex_);
    wake_.wait_for(lock, std::chrono::microseconds(microseconds), [this] { return woken_; });
    woken_ = false;
}

void render_loop::wait_while_hidden()
{
    std::unique_lock<std::mutex> lock(wake_mutex_);
    wake_.wait(lock, [this] { return visible_.load(relaxed) || exitFlag.load(relaxed); });
    woken_ = false;
}

// ---------------------------------------------------------------------------
// Stopping the threads

void render_loop::ExitThreads()
{
    quitting_.store(true, relaxed);
    // Quitting does not wait for the frame in progress: it stops where it is,
    // unshown.
    control_.request_stop();
    exitFlag.store(true, relaxed);
    release_sem(write_board_sem);
    release_sem(read_board_sem);

    // The drawing thread needs no window lock, but the window's other users
    // may: hold none of it while waiting.
    BWindow* window = surface_.Window();
    int32_t levels = 0;
    while (window && window->IsLocked()) {
        window->Unlock();
        ++levels;
    }
    status_t ignored;
    wait_for_thread(drawThreadId, &ignored);
    wait_for_thread(calcThreadId, &ignored);
    for (int32_t i = 0; i < levels; ++i) window->Lock();
}
