#include "viewer/render_loop.h"

#include "render/scene/kept_scene.h"
#include "render/scene/scene.h"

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

// Adds a turn of `degrees` to a pending turn, kept within -359 .. 359.
void add_turn(std::atomic<int32_t>& pending, int32_t degrees)
{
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
    if (!value) return;
    loop_.control_.request_stop();
    loop_.wake();
}

render_loop::render_loop(BGLView& surface)
    : read_board_sem(create_sem(0, "read")), write_board_sem(create_sem(1, "write")), surface_(surface)
{
}

render_loop::~render_loop() = default;

void render_loop::set_swap_interval(int32_t interval) { start_swap_interval.store(interval, relaxed); }

int32_t render_loop::swap_interval() { return start_swap_interval.load(relaxed); }

void render_loop::start()
{
    {
        std::lock_guard<std::mutex> lock(repaint_mutex_);
        drawing_ = true;
    }
    calcThreadId = spawn_thread([](void* loop) { return static_cast<render_loop*>(loop)->calcThread(); }, "calcThread",
                                B_NORMAL_PRIORITY, this);
    resume_thread(calcThreadId);
    drawThreadId = spawn_thread([](void* loop) { return static_cast<render_loop*>(loop)->drawThread(); }, "drawThread",
                                B_NORMAL_PRIORITY, this);
    resume_thread(drawThreadId);
}

void render_loop::prepare_drawing()
{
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
    const int32_t x_turn = pending_x_turn_.exchange(0, relaxed);
    const int32_t y_turn = pending_y_turn_.exchange(0, relaxed);
    xAngle = (xAngle + x_turn) % 360;
    yAngle = (yAngle + y_turn) % 360;
}

scene_placement render_loop::placement() const
{
    scene_placement p;
    p.centre_model = centre_model_.load(relaxed);
    return p;
}

void render_loop::update_box()
{
    int32_t width = 0, height = 0;
    surface_.GetDrawableSize(&width, &height);
    const scene_box box = scene_box_for(width, height, zoom_.load(relaxed));
    if (box == loaded_box_) return;
    load_scene_box(box);
    loaded_box_ = box;
}

void render_loop::Display()
{
    {
        std::lock_guard<std::mutex> lock(repaint_mutex_);
        repaint_pending_ = false;
    }
    surface_.LockGL();
    update_box();
    const scene_placement place = placement();
    control_.points_total.store(0, relaxed);
    control_.points_done.store(0, relaxed);
    frame_started_.store(system_time(), relaxed);
    // A key's change ends the frame in flight at its next block or grid
    // point, unshown, and the next frame draws the new settings at once.
    control_.abandon_on_change(settings_change_count());
    bool whole = false;
    try {
        if (kept_) {
            whole = kept_->draw(xAngle, yAngle, zAngle, &control_, place);
            recomputes_.store(kept_->frame().recomputes(), relaxed);
        } else {
            whole = draw_scene(xAngle, yAngle, zAngle, &control_, place);
        }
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
        surface_.SwapBuffers();
        drawn_placement_ = place;
        drawn_angles_[0] = xAngle;
        drawn_angles_[1] = yAngle;
        drawn_angles_[2] = zAngle;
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
    add_turn(pending_y_turn_, dx_degrees);
    add_turn(pending_x_turn_, dy_degrees);
    wake();
}

void render_loop::zoom_by(float factor)
{
    if (!(factor > 0.0f) || !std::isfinite(factor)) return;
    double now = zoom_.load(relaxed);
    double next;
    do {
        next = std::clamp(now * static_cast<double>(factor), min_scene_zoom, max_scene_zoom);
    } while (!zoom_.compare_exchange_weak(now, next, relaxed));
    wake();
}

void render_loop::reset_view()
{
    pending_x_turn_.store(0, relaxed);
    pending_y_turn_.store(0, relaxed);
    zoom_.store(1.0, relaxed);
    reset_pending_.store(true, relaxed);
    wake();
}

void render_loop::set_centre_model(bool on)
{
    centre_model_.store(on, relaxed);
    wake();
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
    if (kept_->redraw(drawn_angles_[0], drawn_angles_[1], drawn_angles_[2], drawn_placement_)) {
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
        if (exitFlag.load(relaxed)) break;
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
    // A repaint asked for while the last frame was being stopped is owed.
    std::lock_guard<std::mutex> lock(repaint_mutex_);
    drawing_ = false;
    if (repaint_pending_ && !quitting_.load(relaxed)) repaint_last_frame();
    repaint_pending_ = false;
    return 1;
}

int32_t render_loop::calcThread()
{
    for (;;) {
        if (exitFlag.load(relaxed)) return 1;
        acquire_sem(write_board_sem);
        if (exitFlag.load(relaxed)) return 1;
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
