// The render loop in a real window, headless: the GL state set on attach, the
// spin, the pace in each mode, the handshake, Escape, and ExitThreads' handling
// of the window lock. Frames are counted through the recording GL.

#include "tests/support/frame_sink.h"
#include "tests/support/wait.h"
#include "tests/support/watchdog.h"

#include "render/settings/display_settings.h"
#include "viewer/commands.h"
#include "viewer/spView.h"
#include "viewer/spWin.h"

#include "platform/Application.h"
#include "platform/InterfaceDefs.h"
#include "platform/Message.h"
#include "platform/OS.h"
#include "tests/support/platform/TestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <utility>
#include <vector>

using test_support::pause;
using test_support::wait_until;

// The longest a woken loop may take for its next frame (well inside the half
// second idle sleep); sanitizer builds only check that the frame comes.
#ifdef GL_SP_SANITIZED
constexpr int wake_limit_ms = 3000;
#else
constexpr int wake_limit_ms = 200;
#endif

namespace {

class RenderLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_display_settings();
        glrecord::set_sink(&sink);
        app = new BApplication("application/x-vnd.gl-sp-test");
        window = new spWin();
        view = window->glView;
    }
    void TearDown() override
    {
        if (window) {
            window->Lock();
            window->QuitRequested();
            window->Quit();
            pause(50);
        }
        delete app;
        glrecord::set_sink(nullptr);
        reset_display_settings();
    }
    // Sends a code to the view the way a menu does: through the window's looper.
    void post_to_view(uint32_t code)
    {
        BMessage m(code);
        window->PostMessage(&m, view);
    }
    // Frames drawn during the next `ms`.
    int64_t frames_during(int ms)
    {
        const int64_t before = sink.frames();
        pause(ms);
        return sink.frames() - before;
    }
    // True when the thread ends within `ms`.
    static bool ends_within(thread_id thread, int ms)
    {
        auto done = std::async(std::launch::async, [thread] {
            status_t status = 0;
            wait_for_thread(thread, &status);
            return status;
        });
        return done.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
    }
    void go_idle()
    {
        post_to_view(command_code::x_stop);
        post_to_view(command_code::y_stop);
        ASSERT_TRUE(
            wait_until([&] { return view->loop().xSpin.load() == 0.0f && view->loop().ySpin.load() == 0.0f; }, 2000));
        ASSERT_TRUE(wait_until([&] { return !view->loop().stepFlag.load(); }, 2000));
        pause(600);  // let a pass that began before the change finish
    }

    test_support::watchdog dog{"a render loop test hung", 30};
    test_support::frame_sink sink;
    BApplication* app = nullptr;
    spWin* window = nullptr;
    spView* view = nullptr;
};

}  // namespace

TEST_F(RenderLoop, SetsTheGlStateAndDrawsBeforeTheWindowIsShown)
{
    ASSERT_TRUE(wait_until([&] { return sink.frames() >= 3; }, 5000)) << "no frames before Show";
    const std::vector<glrecord::gl_record> calls = sink.first_calls();
    using glrecord::gl_call;
    const gl_call expected[] = {
        gl_call::enable,      gl_call::cull_face,   gl_call::enable,      gl_call::enable_client_state,
        gl_call::shade_model, gl_call::clear_color, gl_call::enable,      gl_call::blend_func,
        gl_call::ortho,       gl_call::clear,       gl_call::push_matrix, gl_call::rotatef,
        gl_call::rotatef,     gl_call::rotatef,     gl_call::translatef};
    ASSERT_GE(calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(calls[i].call, expected[i]) << i;
    EXPECT_EQ(calls[0].e[0], static_cast<uint32_t>(GL_CULL_FACE));
    EXPECT_EQ(calls[1].e[0], static_cast<uint32_t>(GL_BACK));
    EXPECT_EQ(calls[2].e[0], static_cast<uint32_t>(GL_DEPTH_TEST));
    EXPECT_EQ(calls[3].e[0], static_cast<uint32_t>(GL_VERTEX_ARRAY));
    EXPECT_EQ(calls[4].e[0], static_cast<uint32_t>(GL_FLAT));
    EXPECT_EQ(calls[8].d[0], -15.0);
    EXPECT_EQ(calls[8].d[5], 15.0);
    EXPECT_EQ(calls[9].e[0], static_cast<uint32_t>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    EXPECT_EQ(calls[14].f[0], -6.0f);
    window->Show();
}

TEST_F(RenderLoop, TurnsTwoDegreesPerFrameAboutXAndY)
{
    window->Show();
    ASSERT_TRUE(wait_until([&] { return sink.frames() >= 20; }, 5000));
    const std::vector<float> r = sink.rotations();
    ASSERT_GE(r.size(), 60u);
    for (size_t frame = 0; frame < 20; ++frame) {
        const float expected = static_cast<float>((2 * (frame + 1)) % 360);
        EXPECT_EQ(r[frame * 3], expected) << frame;
        EXPECT_EQ(r[frame * 3 + 1], expected) << frame;
        EXPECT_EQ(r[frame * 3 + 2], 0.0f) << frame;
    }
}

TEST_F(RenderLoop, IdleFramesComeAboutEveryHalfSecondAndSpinResumesThem)
{
    setting::rez.store(3);  // small frames: the pace is measured, not the drawing
    window->Show();
    go_idle();
    const int64_t idle = frames_during(1600);
    EXPECT_GE(idle, 2);
    EXPECT_LE(idle, 5);
    post_to_view(command_code::z_negative);
    pause(600);
    EXPECT_GT(frames_during(500), 10);
}

TEST_F(RenderLoop, StepAndContinuousModeHandshakeWithTheCalculationThread)
{
    setting::rez.store(3);  // small frames: the pace is measured, not the drawing
    window->Show();
    go_idle();
    // The command wakes the drawing thread: a frame at once, whose handshake
    // succeeds and clears the request; then the idle pace returns (a request
    // left set would draw back to back).
    const int64_t before_step = sink.frames();
    post_to_view(command_code::step);
    EXPECT_TRUE(wait_until([&] { return sink.frames() > before_step; }, wake_limit_ms))
        << "the step did not wake the loop";
    ASSERT_TRUE(wait_until([&] { return !view->loop().stepFlag.load(); }, 2000));
    pause(600);
    EXPECT_LE(frames_during(1100), 4);

    post_to_view(command_code::continuous_run);
    ASSERT_TRUE(wait_until([&] { return view->loop().continuousFlag.load(); }, 1000));
    pause(600);
    EXPECT_GT(frames_during(500), 10) << "continuous mode should draw back to back";
    post_to_view(command_code::continuous_run);
    ASSERT_TRUE(wait_until([&] { return !view->loop().continuousFlag.load(); }, 1000));
    pause(600);
    EXPECT_LE(frames_during(1100), 4);
}

TEST_F(RenderLoop, EscapeStopsBothThreadsAndTheWindowGoesOn)
{
    window->Show();
    ASSERT_TRUE(wait_until([&] { return sink.frames() > 2; }, 5000));
    test_press_key(window, "\x1b");
    EXPECT_TRUE(ends_within(view->loop().drawThreadId, 3000)) << "the drawing thread did not stop";
    // Repaints after this (the window system's exposes) draw the last frame
    // again at its angles; nothing advances and nothing is recomputed.
    const std::vector<float> frozen = sink.rotations();
    ASSERT_GE(frozen.size(), 3u);
    const uint64_t recomputes = view->loop().recomputes();
    // The calculation thread waits on its semaphore until ExitThreads wakes it.
    post_to_view(command_code::x_negative);
    ASSERT_TRUE(wait_until([&] { return view->loop().xSpin.load() == -1.0f; }, 2000)) << "the window stopped working";
    test_press_key(window, "2");
    ASSERT_TRUE(wait_until([&] { return !setting::render_j.load(); }, 2000));
    pause(100);
    // (The last frame begun may have been stopped and never shown: a repaint
    // shows the one before it.)
    const std::vector<float> after = sink.rotations();
    ASSERT_EQ(after.size() % 3, 0u);
    auto triple = [](const std::vector<float>& r, size_t at) {
        return std::vector<float>(r.begin() + at, r.begin() + at + 3);
    };
    const std::vector<float> last = triple(frozen, frozen.size() - 3);
    const std::vector<float> before_last = frozen.size() >= 6 ? triple(frozen, frozen.size() - 6) : last;
    for (size_t i = frozen.size(); i + 3 <= after.size(); i += 3) {
        const std::vector<float> t = triple(after, i);
        EXPECT_TRUE(t == last || t == before_last) << "a frame after Escape turned to " << t[0] << ", " << t[1];
    }
    EXPECT_EQ(view->loop().recomputes(), recomputes) << "a frame after Escape was computed";

    window->Lock();
    view->ExitThreads();
    EXPECT_TRUE(ends_within(view->loop().calcThreadId, 100));
    window->Unlock();
}

// Resume Drawing after Escape: both threads run again, the spin goes on from
// the frozen angles, the settings changed meanwhile are drawn, and the
// handshake is answered again; while the threads run it changes nothing. A
// second Escape and Resume Drawing do the same, and quitting still ends both
// threads.
TEST_F(RenderLoop, ResumeDrawingAfterEscapeStartsBothThreadsAgain)
{
    setting::rez.store(3);
    window->Show();
    ASSERT_TRUE(wait_until([&] { return sink.frames() > 2 && !view->loop().stepFlag.load(); }, 5000));
    EXPECT_FALSE(view->loop().resume()) << "resumed while running";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const thread_id drawing = view->loop().drawThreadId;
        test_press_key(window, "\x1b");
        ASSERT_TRUE(ends_within(drawing, 3000)) << "Escape did not end the drawing thread";
        const std::vector<float> frozen = sink.rotations();
        const uint64_t recomputes = view->loop().recomputes();
        test_press_key(window, "2");  // drawn only once resumed
        pause(300);
        EXPECT_EQ(view->loop().recomputes(), recomputes);

        post_to_view(command_code::resume_drawing);
        // The first frame that turned (repaints of the frozen frame, at its
        // angles, may come before it).
        const float last_x = frozen[frozen.size() - 3];
        float turned = last_x;
        EXPECT_TRUE(wait_until(
            [&] {
                const std::vector<float> r = sink.rotations();
                for (size_t at = frozen.size(); at + 3 <= r.size(); at += 3) {
                    if (r[at] != last_x) {
                        turned = r[at];
                        return true;
                    }
                }
                return false;
            },
            3000))
            << "no frames after Resume Drawing";
        EXPECT_EQ(turned, std::fmod(last_x + 2.0f, 360.0f)) << "the spin did not go on from the frozen angle";
        EXPECT_TRUE(wait_until([&] { return view->loop().recomputes() > recomputes; }, 3000))
            << "the setting changed while stopped was not drawn";
        EXPECT_FALSE(view->loop().exitFlag.load());
        post_to_view(command_code::step);
        EXPECT_TRUE(wait_until([&] { return view->loop().stepFlag.load() == false; }, 3000))
            << "the calculation thread does not answer after Resume Drawing";
    }
    window->Lock();
    view->ExitThreads();
    EXPECT_TRUE(ends_within(view->loop().drawThreadId, 100));
    EXPECT_TRUE(ends_within(view->loop().calcThreadId, 100));
    EXPECT_FALSE(view->loop().resume()) << "resumed after quitting";
    window->Unlock();
}

TEST_F(RenderLoop, ExitThreadsGivesUpEveryLockLevelWhileItWaitsAndTakesThemBack)
{
    window->Show();
    setting::rez.store(3);
    ASSERT_TRUE(wait_until([&] { return sink.frames() > 2; }, 5000));
    // The spinning drawing thread soon waits for the GL, held here, so that
    // ExitThreads waits for it a while (a stop request ends any frame fast).
    std::thread gl_holder;
    std::atomic<bool> gl_held{false};
    gl_holder = std::thread([&] {
        view->LockGL();
        gl_held.store(true);
        pause(500);
        view->UnlockGL();
    });
    ASSERT_TRUE(wait_until([&] { return gl_held.load(); }, 2000));
    pause(100);
    for (int i = 0; i < 3; ++i) window->Lock();
    std::atomic<bool> other_got_lock{false};
    std::atomic<bool> exit_returned{false};
    std::atomic<bool> got_it_while_waiting{false};
    std::thread other([&] {
        window->Lock();
        got_it_while_waiting.store(!exit_returned.load());
        other_got_lock.store(true);
        window->Unlock();
    });
    view->ExitThreads();
    exit_returned.store(true);
    EXPECT_TRUE(ends_within(view->loop().drawThreadId, 10));
    EXPECT_TRUE(ends_within(view->loop().calcThreadId, 10));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(window->IsLocked()) << i;
        window->Unlock();
    }
    EXPECT_FALSE(window->IsLocked());
    // Joined only once the levels are given back, so a late lock fails the
    // expectation below instead of hanging the test.
    other.join();
    gl_holder.join();
    EXPECT_TRUE(other_got_lock.load());
    EXPECT_TRUE(got_it_while_waiting.load()) << "the lock was held while waiting";
}

// The view controls, each through the real loop: its effect on the next
// frame's rotations, box or translation, and the wake that brings that frame
// at once although nothing spins.
class ViewControls : public RenderLoop {
protected:
    void SetUp() override
    {
        RenderLoop::SetUp();
        setting::rez.store(3);
        window->Show();
        go_idle();
    }
    // The rotations of the frame after `action`, which must come within 200 ms.
    std::vector<float> next_frame_rotations(const std::function<void()>& action)
    {
        const size_t before = sink.rotations().size();
        action();
        EXPECT_TRUE(wait_until([&] { return sink.rotations().size() >= before + 3; }, wake_limit_ms))
            << "the control did not wake the loop";
        pause(20);
        const std::vector<float> r = sink.rotations();
        if (r.size() < before + 3) return {};
        return {r[before], r[before + 1], r[before + 2]};
    }
    std::vector<float> last_rotations() const
    {
        const std::vector<float> r = sink.rotations();
        return {r[r.size() - 3], r[r.size() - 2], r[r.size() - 1]};
    }
    // The half width and half height of the last box loaded.
    std::pair<double, double> last_box() const
    {
        const std::vector<glrecord::gl_record> b = sink.boxes();
        return {(b.back().d[1] - b.back().d[0]) / 2, (b.back().d[3] - b.back().d[2]) / 2};
    }
    // The eye point at the centre of the view's visible part under the last
    // box (its left, right, bottom, top), read from the box alone.
    std::pair<double, double> eye_at_visible_centre() const
    {
        const std::vector<glrecord::gl_record> b = sink.boxes();
        const double* d = b.back().d;
        const pixel_rect area = view->loop().camera().visible();
        const BRect frame = view->Frame();
        const double u = (area.left + area.right) / 2 / frame.Width();
        const double v = (area.top + area.bottom) / 2 / frame.Height();
        return {d[0] + u * (d[1] - d[0]), d[3] - v * (d[3] - d[2])};
    }
};

TEST_F(ViewControls, ADragTurnsYByDxAndXByDyAndTheSpinGoesOnFromThere)
{
    const std::vector<float> start = last_rotations();
    EXPECT_EQ(next_frame_rotations([&] { view->loop().turn_by(10, -25); }),
              (std::vector<float>{std::fmod(start[0] - 25.0f, 360.0f), std::fmod(start[1] + 10.0f, 360.0f), start[2]}));
    // A turn of more than a whole circle wraps as the spin does.
    const std::vector<float> before = last_rotations();
    const std::vector<float> wrapped = next_frame_rotations([&] { view->loop().turn_by(725, 0); });
    ASSERT_EQ(wrapped.size(), 3u);
    EXPECT_EQ(wrapped[1], std::fmod(before[1] + 5.0f, 360.0f));
    EXPECT_GT(wrapped[1], -360.0f);
    EXPECT_LT(wrapped[1], 360.0f);
    // The spin resumes from the dragged angles: the first frame that turns
    // about z has the others where the drag left them.
    const size_t from = sink.rotations().size();
    post_to_view(command_code::z_positive);
    ASSERT_TRUE(wait_until([&] { return sink.rotations().size() >= from + 30; }, 2000));
    const std::vector<float> r = sink.rotations();
    size_t turned = from;
    while (turned + 3 <= r.size() && r[turned + 2] == wrapped[2]) turned += 3;
    ASSERT_LT(turned + 2, r.size());
    EXPECT_EQ(r[turned], wrapped[0]);
    EXPECT_EQ(r[turned + 1], wrapped[1]);
    EXPECT_EQ(r[turned + 2], std::fmod(wrapped[2] + 2.0f, 360.0f));
}

TEST_F(ViewControls, ZoomScalesTheBoxWithinItsBoundsAndResetBringsBackTheStart)
{
    const int64_t loads_before = static_cast<int64_t>(sink.boxes().size());
    EXPECT_EQ(loads_before, 1) << "a square view at zoom 1 keeps the start-up box";
    ASSERT_FALSE(view->loop().camera().visible().empty());
    const std::pair<double, double> centre = eye_at_visible_centre();
    // Each zoom keeps the point at the centre of the visible part in place
    // (the view reaches past the window, so that is not the box's centre).
    next_frame_rotations([&] { view->loop().zoom_by(2.0f); });
    EXPECT_EQ(last_box(), std::make_pair(7.5, 7.5));
    EXPECT_NEAR(eye_at_visible_centre().first, centre.first, 1e-9);
    EXPECT_NEAR(eye_at_visible_centre().second, centre.second, 1e-9);
    next_frame_rotations([&] { view->loop().zoom_by(1000.0f); });
    EXPECT_EQ(last_box(), std::make_pair(15.0 / 20.0, 15.0 / 20.0)) << "zoom in stops at 20";
    EXPECT_NEAR(eye_at_visible_centre().first, centre.first, 1e-9);
    next_frame_rotations([&] { view->loop().zoom_by(1e-9f); });
    EXPECT_EQ(last_box(), std::make_pair(15.0 * 20.0, 15.0 * 20.0)) << "zoom out stops at 1/20";
    EXPECT_NEAR(eye_at_visible_centre().second, centre.second, 1e-9);
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        view->loop().zoom_by(bad);
        EXPECT_EQ(view->loop().zoom(), 1.0 / 20.0) << bad;
    }

    view->loop().turn_by(33, 44);
    EXPECT_EQ(next_frame_rotations([&] { view->loop().reset_view(); }), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(last_box(), std::make_pair(15.0, 15.0));
    EXPECT_EQ(sink.boxes().back().d[0], -15.0) << "the pan stays after Reset View";
    EXPECT_EQ(sink.boxes().back().d[2], -15.0) << "the pan stays after Reset View";
    EXPECT_EQ(view->loop().zoom(), 1.0);
}

TEST_F(ViewControls, CentringTheModelLeavesOutTheStartUpTranslation)
{
    auto translations_per_frame = [&] {
        const int64_t frames = sink.frames();
        const int64_t translations = sink.translations();
        view->loop().request_repaint();
        EXPECT_TRUE(wait_until([&] { return sink.frames() > frames; }, wake_limit_ms));
        pause(20);
        return sink.translations() - translations;
    };
    EXPECT_EQ(translations_per_frame(), 1);
    view->loop().set_centre_model(true);
    pause(50);
    EXPECT_EQ(translations_per_frame(), 0);
    view->loop().set_centre_model(false);
    pause(50);
    EXPECT_EQ(translations_per_frame(), 1);
}

TEST_F(ViewControls, FrameRateAndProgressAreReported)
{
    EXPECT_LT(view->loop().frame_progress(), 0.0) << "no frame runs long while idle";
    pause(1200);
    EXPECT_GT(view->loop().frames_per_second(), 0.5f);
    EXPECT_LT(view->loop().frames_per_second(), 4.0f) << "the idle pace is two frames a second";
    post_to_view(command_code::x_positive);
    pause(1200);
    EXPECT_GT(view->loop().frames_per_second(), 10.0f) << "small frames back to back";

    // A frame of the whole volume with the boost takes seconds: its progress
    // shows after half a second, and grows.
    setting::rez.store(41);
    setting::render_shell.store(false);
    set_setting(setting::follow_boost, true);
    ASSERT_TRUE(wait_until([&] { return view->loop().frame_progress() >= 0.0; }, 5000)) << "no progress shown";
    const double first = view->loop().frame_progress();
    pause(300);
    const double later = view->loop().frame_progress();
    EXPECT_LE(first, 1.0);
    if (later >= 0.0) {
        EXPECT_GE(later, first);
    }
}

// The kept frame in the loop: a command's setting is in the next frame (the
// frame then in progress may have read the settings before it), and frames
// without a change compute nothing.
struct key_case {
    const char* what;
    int32_t rez;
    bool all_shells;
    const char* key;
};
void PrintTo(const key_case& c, std::ostream* os) { *os << c.what; }

class NextFrame : public RenderLoop, public ::testing::WithParamInterface<key_case> {};

TEST_P(NextFrame, AKeysSettingIsOnScreenWithinTwoFrames)
{
    const key_case& c = GetParam();
    set_count(setting::rez, c.rez);
    set_setting(setting::render_shell, !c.all_shells);
    window->Show();
    ASSERT_TRUE(wait_until([&] { return view->loop().frames_shown() >= 2; }, 20000));
    ASSERT_TRUE(view->loop().uses_kept_frame());
    const uint64_t recomputes = view->loop().recomputes();
    const display_values before = read_display_values();
    test_press_key(window, c.key);
    ASSERT_TRUE(wait_until([&] { return !(read_display_values() == before); }, 2000)) << "the key did not arrive";
    const uint64_t shown = view->loop().frames_shown();
    ASSERT_TRUE(wait_until([&] { return view->loop().frames_shown() >= shown + 2; }, 30000));
    EXPECT_GT(view->loop().recomputes(), recomputes) << "two frames after the key, its setting is not drawn";
}

INSTANTIATE_TEST_SUITE_P(Keys, NextFrame,
                         ::testing::Values(key_case{"finer_grid", 5, false, "+"}, key_case{"boost", 5, false, "b"},
                                           key_case{"whole_volume_finer", 30, true, "+"},
                                           key_case{"whole_volume_one_shell", 30, true, "s"}),
                         [](const ::testing::TestParamInfo<key_case>& info) { return std::string(info.param.what); });

TEST_F(RenderLoop, FramesWithoutAChangeRecomputeNothing)
{
    setting::rez.store(5);
    window->Show();
    ASSERT_TRUE(wait_until([&] { return view->loop().frames_shown() >= 3; }, 5000));
    ASSERT_TRUE(view->loop().uses_kept_frame());
    const uint64_t recomputes = view->loop().recomputes();
    const uint64_t shown = view->loop().frames_shown();
    // Spin commands and view controls change no setting.
    post_to_view(command_code::z_positive);
    view->loop().turn_by(5, 5);
    view->loop().zoom_by(1.5f);
    pause(1000);
    EXPECT_GT(view->loop().frames_shown(), shown + 10);
    EXPECT_EQ(view->loop().recomputes(), recomputes);
    test_press_key(window, "0");
    ASSERT_TRUE(wait_until([&] { return view->loop().recomputes() == recomputes + 1; }, 2000));
    pause(300);
    EXPECT_EQ(view->loop().recomputes(), recomputes + 1) << "one change, one recompute";
}

// Keys, menu codes and view controls from two threads while frames of a few
// hundred thousand glyphs are recomputed on the worker pool; then Escape.
// Run under ThreadSanitizer for the races.
TEST_F(RenderLoop, CommandsDuringRecomputes)
{
    set_count(setting::rez, 16);
    set_setting(setting::render_shell, false);
    window->Show();
    ASSERT_TRUE(wait_until([&] { return view->loop().frames_shown() >= 1; }, 20000));
    std::atomic<bool> done{false};
    std::thread controls([&] {
        for (int i = 0; !done.load(); ++i) {
            view->loop().turn_by(i % 7 - 3, i % 5 - 2);
            view->loop().zoom_by(i % 2 ? 1.1f : 1 / 1.1f);
            view->loop().set_centre_model(i % 3 == 0);
            view->loop().request_repaint();
            (void)view->loop().frame_progress();
            (void)view->loop().frames_per_second();
            pause(3);
        }
    });
    const char* keys[] = {"+", "-", "b", "b", ".", ",", "s", "s", "0", "0"};
    const uint64_t recomputes = view->loop().recomputes();
    for (int i = 0; i < 60; ++i) {
        test_press_key(window, keys[i % std::size(keys)]);
        if (i % 10 == 0) post_to_view(i % 20 ? command_code::y_negative : command_code::y_positive);
        pause(15);
    }
    done.store(true);
    controls.join();
    // The keys above come in pairs that undo each other, so a slow frame may
    // find nothing changed; one more leaves a change to draw.
    test_press_key(window, "+");
    EXPECT_TRUE(wait_until([&] { return view->loop().recomputes() > recomputes; }, 20000))
        << "the frames after the commands recomputed nothing";
    test_press_key(window, "\x1b");
    EXPECT_TRUE(ends_within(view->loop().drawThreadId, 3000)) << "Escape did not stop the drawing thread";
}

// Commands that change nothing the picture shows leave the idle loop asleep:
// keys outside the table, the mouse moving without a button, and view
// controls that end where they began (no turn, a zoom at its bound,
// centring already off). The idle pace alone draws 2 to 3 frames in 1.1 s;
// woken by each, the loop would draw about 40.
TEST_F(ViewControls, CommandsThatChangeNothingDrawNoFrame)
{
    view->loop().zoom_by(1e9f);  // at the upper bound
    pause(600);
    const int64_t before = sink.frames();
    for (int i = 0; i < 10; ++i) {
        test_press_key(window, i % 2 ? "q" : "7");
        BMessage moved(B_MOUSE_MOVED);
        moved.AddFloat("x", 100.0f + i);
        moved.AddFloat("y", 100.0f);
        moved.AddInt32("buttons", 0);
        window->PostMessage(&moved, view);
        view->loop().turn_by(0, 360);
        view->loop().zoom_by(2.0f);
        view->loop().set_centre_model(false);
        pause(110);
    }
    const int64_t drawn = sink.frames() - before;
    EXPECT_LE(drawn, 4) << "commands that changed nothing drew frames";
    // One that changes something is drawn at once.
    const int64_t now = sink.frames();
    view->loop().zoom_by(0.5f);
    EXPECT_TRUE(wait_until([&] { return sink.frames() > now; }, wake_limit_ms));
}

// With nothing spinning the loop sleeps half a second between frames; a key
// ends the sleep, so its setting is drawn at once.
TEST_F(ViewControls, AKeyWakesTheIdleLoop)
{
    for (int round = 0; round < 3; ++round) {
        pause(100);  // inside the idle sleep
        const uint64_t recomputes = view->loop().recomputes();
        const bigtime_t pressed = system_time();
        test_press_key(window, "0");
        ASSERT_TRUE(wait_until([&] { return view->loop().recomputes() > recomputes; }, 2000));
        EXPECT_LT(system_time() - pressed, bigtime_t{wake_limit_ms} * 1000)
            << "the key waited for the idle sleep (round " << round << ")";
    }
}
