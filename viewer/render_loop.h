#pragma once

// render_loop: the view's two threads and the state they share.
//
// How the loop works. Once the view is attached and its GL state set, start()
// spawns the calculation thread and then the drawing thread. The drawing
// thread (drawThread) first makes the kept frame (render/kept_scene.h: a
// worker pool, the kept arrays and their drawer) in the view's context; when
// the context cannot draw arrays, or the pool cannot have its threads, it
// draws every frame glyph by glyph instead.
// Then it repeats one pass until exitFlag is set: the view controls' pending
// turns and reset are applied to the angles, SpinCalc advances each angle by
// twice its spin rate (2 degrees per frame about a spinning axis, wrapping
// within -359 .. 359), Display draws the frame at those angles between LockGL
// and UnlockGL and swaps the buffers, and then the pass is paced. In handshake
// mode (continuousFlag or stepFlag set) it tries once to take read_board_sem,
// waiting at most handshake_timeout; a time-out only means the next frame
// comes before the next try, a success clears stepFlag and gives back
// write_board_sem. Otherwise, while some rate is not 0 the next frame follows
// at once; when nothing moves the thread sleeps idle_sleep (half a second).
// wake() ends that sleep at once: a command that changed what the picture
// shows calls it, so its effect is in the next frame. While the surface
// cannot be seen (the window unmapped or minimised) the thread draws nothing
// and waits until it can.
// The calculation thread (calcThread) computes nothing: it waits without limit
// on write_board_sem and answers with read_board_sem, so that each handshake
// the drawing thread completes is answered again. write_board_sem starts at 1
// and read_board_sem at 0, so the first answer is ready at once; stepFlag
// starts set, so the first frames end with a handshake until one succeeds.
//
// Stopping. Setting exitFlag (Escape) ends the drawing thread once it has
// finished the frame in progress, which is swapped and shown; a pending idle
// sleep is cut short. ExitThreads (quitting, closing) also requests the stop
// of the frame in progress (render/frame_control.h): a recompute or a
// glyph-by-glyph frame ends at its next grid point (or within a few thousand
// links of a long chain) and an array draw at its next block, the unfinished
// frame is never swapped, and the thread ends. ExitThreads sets exitFlag,
// releases write_board_sem (waking the calculation thread) and read_board_sem,
// gives up every level of the window lock the calling thread holds, waits for
// the drawing thread and then the calculation thread, and takes the lock
// levels back.
//
// Resuming. After Escape, resume() clears exitFlag: a thread still finishing
// its pass goes on, and one that has ended is spawned again (the semaphores
// back at their start counts for a new calculation thread); the new drawing
// thread keeps the kept frame and the angles, and draws the settings as they
// are now. Each thread decides to end under repaint_mutex_, so resume() finds
// it either going on or ended. Nothing resumes once ExitThreads has begun.
//
// Running out of memory. A frame that cannot have the memory it needs (on
// the drawing thread or any of the pool's) ends where it was, unshown, and a
// box says so; the loop then draws nothing more until a setting changes, and
// goes on from there. Nothing aborts.
//
// Repaints. request_repaint() (the window system's exposes and resizes) has
// the drawing thread draw the next frame at once; once the drawing thread has
// ended (after Escape) the calling thread draws the last frame again itself,
// from the kept arrays at the last angles, to the drawable's new size,
// computing nothing.
//
// Who writes what, on which thread. The spin rates, continuousFlag and
// stepFlag are written by the window's thread (the view's commands); exitFlag
// by the window's thread (Escape) and by ExitThreads in whichever thread calls
// it; the drawing thread reads them all and clears stepFlag after a
// handshake, and the calculation thread reads exitFlag. The display settings
// (render/display_settings.h) follow the same rule: written by the window's
// thread, read by the drawing thread while it draws. Each is one atomic value
// read and written whole with relaxed ordering: no order between them is
// relied on, and a frame may see part of a run of changes, never a torn
// value. The view controls may be called from any thread; each is atomic
// values too. The angles, the kept frame and the GL state belong to the
// drawing thread while it runs, and to the repainting thread (under the GL
// lock) once it has ended. The GL context is used by the attaching thread
// only before start(), and from then on inside LockGL/UnlockGL. The thread
// ids are written by start() in the attaching thread and only read
// afterwards. The two semaphores are made with the loop and, like the
// platform's thread records, last until the process ends.

#include "render/settings/frame_control.h"
#include "render/scene/scene.h"
#include "render/scene/view_state.h"
#include "render/scene/scene_overlay.h"
#include "viewer/probe_marks.h"
#include "render/settings/display_settings.h"
#include "viewer/view_camera.h"

#include "platform/OS.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class BGLView;
struct status_layout;
class kept_scene;

class render_loop {
public:
    // How long a handshake try waits for read_board_sem, in microseconds.
    static constexpr bigtime_t handshake_timeout = 100;
    // The sleep after a frame while nothing moves, in microseconds.
    static constexpr bigtime_t idle_sleep = 500000;
    // A frame that has run this long reports its progress.
    static constexpr bigtime_t progress_delay = 500000;

    // The exit flag: an atomic bool whose setting also stops the frame in
    // progress and wakes the drawing thread.
    class exit_flag {
    public:
        explicit exit_flag(render_loop& loop) : loop_(loop) {}
        bool load(std::memory_order order = std::memory_order_seq_cst) const { return value_.load(order); }
        void store(bool value, std::memory_order order = std::memory_order_seq_cst);

    private:
        std::atomic<bool> value_{false};
        render_loop& loop_;
    };

    // `surface` is the GL view the frames are drawn into and whose window
    // lock ExitThreads gives up while it waits. Makes the two semaphores; no
    // thread starts and no GL call is made.
    explicit render_loop(BGLView& surface);
    ~render_loop();
    render_loop(const render_loop&) = delete;
    render_loop& operator=(const render_loop&) = delete;

    // The swap interval views take when they start (1: wait for the vertical
    // blank; 0: do not). Set before the view is attached.
    static void set_swap_interval(int32_t interval);
    static int32_t swap_interval();
    // Whether views start with the settings drawn on the canvas
    // (--show-settings). Set before the view is attached.
    static void set_start_show_status(bool on);
    static bool start_show_status();

    // Spawns and resumes calcThread, then drawThread, at normal priority.
    // Called once, after the GL state is set, in the thread that attaches the
    // view.
    void start();

    // Advances the three angles by one frame's spin. Drawing thread only.
    void SpinCalc();
    // Renders one frame at the current angles without advancing them, between
    // LockGL and UnlockGL, and swaps the buffers; a frame stopped before its
    // end is not swapped.
    void Display();
    // Stops both threads and waits until they have ended (see above).
    void ExitThreads();
    // After Escape, the threads again (see Resuming above). False, changing
    // nothing, while they run or once ExitThreads has begun. The window's
    // thread.
    bool resume();

    // View controls. Any thread; each wakes the drawing thread when it
    // changes the camera.
    // A fixed-axis drag: adds dx to the y angle and dy to the x angle (whole
    // degrees); the spin goes on from there.
    void turn_by(int32_t dx_degrees, int32_t dy_degrees);
    // A trackball drag of (dx, dy) pixels (view_camera::trackball).
    void trackball_by(float dx_pixels, float dy_pixels);
    // Scales the orthographic box about the centre of the view's visible
    // part, or, zoom_at, about the drawable pixel (x, y), which stays put: a
    // factor above 1 zooms in. The zoom stays within min_scene_zoom ..
    // max_scene_zoom; a factor that is not a positive number is ignored.
    void zoom_by(float factor);
    void zoom_at(float factor, float x, float y);
    // Asks the drawing thread to fit the next frame into the visible part
    // of the view: centred on what is drawn and scaled to fill it.
    void fit_to_window();
    // The view along an axis: the angles to 0, the turn of that view, a fit.
    void look_along(look_axis axis);
    // The angles back to 0, and the camera to the start (view_camera::reset).
    void reset_view();
    // On: the field's origin at the view's centre instead of the start-up
    // translation (-6, -6, -6).
    void set_centre_model(bool on);
    // A saved view (render/scene/view_state.h): its spin rates and its
    // camera (zoom, pan, turn, pivot, centring, triad) at once, its angles at the start of the next pass (before
    // that pass's spin step).
    void set_saved_camera(const saved_camera& camera);
    // The view as shown: the angles of the last frame swapped (those set by
    // set_saved_camera until one is), the spin rates and the camera.
    saved_camera saved_camera_now() const;
    // The settings line on the canvas (status_overlay.h) on or off; after
    // Escape it reads "stopped - View > Resume Drawing". Any thread.
    void set_show_status(bool on);
    bool show_status() const { return show_status_.load(relaxed); }
    // The picture again, as soon as possible (see Repaints above).
    void request_repaint();
    // Ends the idle sleep now.
    void wake();
    // Whether the surface can be seen; false pauses the drawing thread, true
    // resumes it at once and repaints.
    void set_visible(bool visible);

    // Frames shown per second, over the last half second or so; 0 when no
    // frame was shown in the last two seconds.
    float frames_per_second() const;
    // The share done (0 .. 1) of the frame in progress, or a negative value
    // when no frame has been running for more than progress_delay or its
    // share is not known.
    double frame_progress() const;

    double zoom() const { return camera_.snapshot().view.zoom; }
    bool centre_model() const { return camera_.centre_model(); }
    view_camera& camera() { return camera_; }
    const view_camera& camera() const { return camera_; }
    bool visible() const { return visible_.load(relaxed); }
    // Counts kept for watching the loop: frames swapped, and recomputes of
    // the kept frame (0 while frames are drawn glyph by glyph).
    uint64_t frames_shown() const { return frames_shown_.load(relaxed); }
    uint64_t recomputes() const { return recomputes_.load(relaxed); }
    // True once the drawing thread draws from a kept frame.
    bool uses_kept_frame() const { return uses_kept_frame_.load(relaxed); }

    // The probe, the pins and the seeds: the seeded lines and the pins'
    // markers are drawn over every frame (render/scene/scene_overlay.h), and
    // the view of each frame shown is kept there for the next click's pick.
    probe_marks& marks() { return marks_; }

    std::atomic<bool> continuousFlag{false};  // every frame ends with a handshake try
    std::atomic<bool> stepFlag{true};         // a handshake is requested
    exit_flag exitFlag{*this};                // both threads leave their loops
    thread_id drawThreadId = 0;
    thread_id calcThreadId = 0;
    std::atomic<float> xSpin{1.0f};  // spin rates: only 0, +1 and -1 are stored
    std::atomic<float> ySpin{1.0f};
    std::atomic<float> zSpin{0.0f};
    int32_t xAngle = 0;  // whole degrees, within -359 .. 359
    int32_t yAngle = 0;
    int32_t zAngle = 0;
    sem_id read_board_sem;   // count 0, "read": the calculation thread's answer
    sem_id write_board_sem;  // count 1, "write": the drawing thread's request

private:
    static constexpr auto relaxed = std::memory_order_relaxed;

    // The thread bodies; each returns 1 once exitFlag is seen.
    int32_t drawThread();
    int32_t calcThread();

    // Spawn and resume a thread; with repaint_mutex_.
    void spawn_calc_thread();
    void spawn_draw_thread();
    // Whether exitFlag ends the calling thread; if so, clears `running`.
    // Decided under repaint_mutex_.
    bool thread_ends(bool& running);
    // Makes the kept frame in the view's context. Drawing thread, first;
    // once in the loop's life.
    void prepare_drawing();
    // Applies the pending turns and reset to the angles. Drawing thread.
    void apply_view_requests();
    // Loads the box for the drawable's size and the zoom when it differs
    // from the loaded one. With the GL locked.
    void update_box();
    scene_placement placement() const;
    // The part of the drawable the window shows. With the GL locked.
    overlay_area visible_overlay() const;
    // The settings line's layout over a frame at these angles, false when it
    // is off; the placement's overlay is the part of the drawable seen.
    // With the GL locked (after update_box).
    bool lay_out_status_overlay(const int32_t angles[3], const scene_placement& placement, status_layout& out);
    // Carries out a fit asked for: the frame's extent under the current
    // rotation into the camera. With the GL locked.
    void fit_frame();
    // The triad over the frame, when it is on. With the GL locked.
    void draw_triad_if_on(int32_t x_angle, int32_t y_angle, int32_t z_angle);
    // Draws the last frame again and swaps, computing nothing. With the
    // drawing thread ended (or by it, as it ends).
    void repaint_last_frame();
    // Counts a shown frame for the rate.
    void count_frame();
    // The view of the frame being drawn, with the box loaded.
    scene_view current_view(const scene_placement& place);
    // The seeded lines and the pins' markers over the frame just drawn;
    // false when a stop request ended the lines' tracing. With the GL locked.
    bool draw_overlay(const scene_view& view);
    // After a frame ran out of memory: remembers its settings and shows the box.
    void frame_failed();
    // Whether the settings are still those of the frame that ran out of memory.
    bool still_failed();

    // The pacing after a frame: a handshake try, the next frame at once, or
    // the idle sleep.
    void pace();
    bool handshake_requested() const;
    void try_handshake();
    bool spinning() const;
    // Sleeps up to `microseconds`, less when woken.
    void sleep_unless_woken(bigtime_t microseconds);
    // Waits while the surface cannot be seen and no exit is requested.
    void wait_while_hidden();

    BGLView& surface_;
    frame_control control_;  // the frame in progress; its stop is exitFlag's

    // Drawing thread's (see above).
    std::unique_ptr<kept_scene> kept_;
    scene_box loaded_box_{};
    int32_t drawable_width_ = 0;  // at the last update_box
    int32_t drawable_height_ = 0;
    zoom_pan loaded_view_{};  // the camera's zoom and pan loaded_box_ was made from
    scene_overlay overlay_;
    std::vector<vec3d> overlay_seeds_;
    uint64_t overlay_seeds_version_ = 0;
    uint64_t overlay_pins_version_ = 0;
    std::vector<vec3d> overlay_pins_;
    scene_view drawn_view_{};            // of the last frame shown
    scene_placement drawn_placement_{};  // of the last frame shown
    int32_t drawn_angles_[3] = {0, 0, 0};
    bool abandoned_ = false;        // the last frame ended unshown by a change: its angles are the next's
    bool last_frame_kept_ = false;  // the kept arrays hold the last frame shown
    bool failed_ = false;           // the frame of failed_values_ ran out of memory
    display_values failed_values_{};
    bigtime_t rate_window_start_ = 0;
    int32_t rate_window_frames_ = 0;

    // The view controls.
    std::atomic<int32_t> pending_x_turn_{0};
    std::atomic<int32_t> pending_y_turn_{0};
    std::atomic<bool> reset_pending_{false};
    std::atomic<int32_t> pending_angles_[3] = {0, 0, 0};  // set_saved_camera's, with angles_pending_
    std::atomic<bool> angles_pending_{false};
    std::atomic<int32_t> shown_angles_[3] = {0, 0, 0};  // of the last frame swapped
    std::atomic<bool> show_status_{false};
    view_camera camera_;
    std::atomic<bool> visible_{true};
    probe_marks marks_;
    std::atomic<bool> quitting_{false};  // ExitThreads: no repaint is owed any more

    // What the loop reports.
    std::atomic<float> frames_per_second_{0.0f};
    std::atomic<bigtime_t> last_shown_{0};
    std::atomic<bigtime_t> frame_started_{0};  // 0: no frame in progress
    std::atomic<uint64_t> frames_shown_{0};
    std::atomic<uint64_t> recomputes_{0};
    std::atomic<bool> uses_kept_frame_{false};

    // The idle sleep and the hidden wait, and their wake.
    std::mutex wake_mutex_;
    std::condition_variable wake_;
    bool woken_ = false;  // with wake_mutex_

    // Whether the threads run, and a repaint the drawing thread owes.
    std::mutex repaint_mutex_;
    bool drawing_ = false;          // with repaint_mutex_
    bool repaint_pending_ = false;  // with repaint_mutex_
    bool calc_running_ = false;     // with repaint_mutex_: the calculation thread runs
    bool prepared_ = false;         // the drawing thread's: prepare_drawing has run
};
