// BGLView headless (Mesa's surfaceless EGL): the context moves between
// threads, draws, and follows the view's size.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "tests/support/app_fixture.h"
#include "tests/support/gl_procs.h"
#include "tests/support/watchdog.h"
#include "platform/GLView.h"
#include "platform/Window.h"

namespace {

using GLViewTest = AppFixture;
using Pixel = std::array<uint8_t, 4>;

// Uses the context in AttachedToWindow, on the thread that adds the view,
// as a viewer does to set up its GL state.
class SetupGLView : public BGLView {
public:
    SetupGLView(BRect frame) : BGLView(frame, "gl", B_FOLLOW_ALL, 0, BGL_RGB | BGL_DOUBLE | BGL_DEPTH) {}
    void AttachedToWindow() override
    {
        BGLView::AttachedToWindow();
        LockGL();
        GLProcs gl;
        attachViewport = gl.Viewport();
        gl.ClearTo(1, 0, 0);
        attachPixel = gl.Pixel(5, 5);
        UnlockGL();
    }
    std::array<int, 4> attachViewport{};
    Pixel attachPixel{};
};

class DeleteWatch : public BWindow {
public:
    DeleteWatch(std::atomic<bool>& deleted)
        : BWindow(BRect(100, 100, 260, 220), "gl window", B_TITLED_WINDOW, 0), fDeleted(deleted)
    {
    }
    ~DeleteWatch() override { fDeleted = true; }

private:
    std::atomic<bool>& fDeleted;
};

TEST_F(GLViewTest, ContextMovesBetweenThreadsAndFollowsTheSize)
{
    test_support::watchdog dog("the GL view test hung");
    ASSERT_EQ(test_platform_name(), "offscreen");
    std::atomic<bool> deleted{false};
    auto* window = new DeleteWatch(deleted);
    auto* view = new SetupGLView(BRect(0, 20, 160, 120));
    window->AddChild(view);
    EXPECT_EQ(view->attachViewport, (std::array<int, 4>{0, 0, 160, 100}));
    EXPECT_EQ(view->attachPixel, (Pixel{255, 0, 0, 255})) << "clear colour not read back";
    window->Show();

    // A drawing thread takes the context next; what the main thread drew is
    // still there, and its own drawing shows.
    Pixel before{}, after{};
    std::thread drawer([&] {
        view->LockGL();
        GLProcs gl;
        before = gl.Pixel(100, 50);
        gl.ClearTo(0, 1, 0);
        after = gl.Pixel(100, 50);
        view->SwapBuffers();
        view->UnlockGL();
    });
    drawer.join();
    EXPECT_EQ(before, (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(after, (Pixel{0, 255, 0, 255}));

    // Resizing the window resizes the FOLLOW_ALL view; the next LockGL sets
    // the new viewport.
    test_resize_window(window, 300, 250);
    ASSERT_TRUE(PumpUntil([&] { return view->Frame().Width() == 300; }));
    std::array<int, 4> viewport{};
    Pixel corner{};
    std::thread resized([&] {
        view->LockGL();
        GLProcs gl;
        viewport = gl.Viewport();
        gl.ClearTo(0, 0, 1);
        corner = gl.Pixel(299, 229);
        view->UnlockGL();
    });
    resized.join();
    EXPECT_EQ(viewport, (std::array<int, 4>{0, 0, 300, 230}));
    EXPECT_EQ(corner, (Pixel{0, 0, 255, 255})) << "the surface did not grow with the view";

    window->Lock();
    window->Quit();
    EXPECT_TRUE(PumpUntil([&] { return deleted.load(); }));
}

TEST_F(GLViewTest, LockGLExcludesOtherThreads)
{
    test_support::watchdog dog("a second LockGL never got the context");
    std::atomic<bool> deleted{false};
    auto* window = new DeleteWatch(deleted);
    auto* view = new BGLView(BRect(0, 0, 32, 32), "gl", B_FOLLOW_ALL, 0, BGL_RGB | BGL_DEPTH);
    window->AddChild(view);
    window->Show();

    view->LockGL();
    std::atomic<bool> otherIn{false};
    std::thread other([&] {
        view->LockGL();
        otherIn = true;
        GLProcs gl;
        gl.ClearTo(1, 1, 0);
        view->UnlockGL();
    });
    snooze(50000);
    EXPECT_FALSE(otherIn) << "two threads held the GL lock at once";
    view->UnlockGL();
    other.join();
    EXPECT_TRUE(otherIn);
    view->LockGL();
    EXPECT_EQ(GLProcs().Pixel(1, 1), (Pixel{255, 255, 0, 255}));
    view->UnlockGL();

    window->Lock();
    window->Quit();
    EXPECT_TRUE(PumpUntil([&] { return deleted.load(); }));
}

}  // namespace
