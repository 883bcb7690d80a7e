#include "viewer/spView.h"

#include "render/frame.h"
#include "render/scene.h"

#include "platform/InterfaceDefs.h"
#include "platform/Window.h"

// Contents: construction and attachment; the frame sequence and spin; the two
// thread bodies; stopping the threads. Commands are in spView_commands.cpp.

sem_id read_board_sem;
sem_id write_board_sem;

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
constexpr bigtime_t handshake_timeout = 100;   // microseconds
constexpr bigtime_t idle_sleep = 500000;       // half a second between idle frames
}  // namespace

// ---------------------------------------------------------------------------
// Construction and attachment

spView::spView(BRect frame)
    : BGLView(frame, "GL Spherical Polar view", B_FOLLOW_ALL, 0, BGL_RGB | BGL_DOUBLE | BGL_DEPTH),
      continuousFlag(false),
      stepFlag(true),
      exitFlag(false),
      drawThreadId(0),
      calcThreadId(0),
      xSpin(1.0f),
      ySpin(1.0f),
      zSpin(0.0f),
      xAngle(0),
      yAngle(0),
      zAngle(0)
{
    read_board_sem = create_sem(0, "read");
    write_board_sem = create_sem(1, "write");
}

spView::~spView() = default;

void spView::AttachedToWindow()
{
    BGLView::AttachedToWindow();
    LockGL();
    set_scene_gl_state();
    UnlockGL();

    calcThreadId = spawn_thread([](void* v) { return calcThread(static_cast<spView*>(v)); }, "calcThread",
                                B_NORMAL_PRIORITY, this);
    resume_thread(calcThreadId);
    drawThreadId = spawn_thread([](void* v) { return drawThread(static_cast<spView*>(v)); }, "drawThread",
                                B_NORMAL_PRIORITY, this);
    resume_thread(drawThreadId);
}

// ---------------------------------------------------------------------------
// The frame sequence and the spin

void spView::DrawFrame()
{
    draw_frame();
}

void spView::Display()
{
    LockGL();
    draw_scene(xAngle, yAngle, zAngle);
    SwapBuffers();
    UnlockGL();
}

void spView::SpinCalc()
{
    xAngle = spin_step(xAngle, xSpin.load(relaxed));
    yAngle = spin_step(yAngle, ySpin.load(relaxed));
    zAngle = spin_step(zAngle, zSpin.load(relaxed));
}

// ---------------------------------------------------------------------------
// The thread bodies

int32_t drawThread(spView* view)
{
    for (;;) {
        if (view->exitFlag.load(relaxed)) return 1;
        view->SpinCalc();
        view->Display();
        if (view->continuousFlag.load(relaxed) || view->stepFlag.load(relaxed)) {
            // A time-out only means the next frame comes before the next try.
            if (acquire_sem_etc(read_board_sem, 1, B_RELATIVE_TIMEOUT, handshake_timeout) == B_TIMED_OUT) continue;
            view->stepFlag.store(false, relaxed);
            release_sem(write_board_sem);
            continue;
        }
        if (view->xSpin.load(relaxed) != 0.0f || view->ySpin.load(relaxed) != 0.0f ||
            view->zSpin.load(relaxed) != 0.0f) {
            continue;
        }
        snooze(idle_sleep);
    }
}

int32_t calcThread(spView* view)
{
    for (;;) {
        if (view->exitFlag.load(relaxed)) return 1;
        acquire_sem(write_board_sem);
        if (view->exitFlag.load(relaxed)) return 1;
        release_sem(read_board_sem);
    }
}

// ---------------------------------------------------------------------------
// Stopping the threads

void spView::ExitThreads()
{
    exitFlag.store(true, relaxed);
    release_sem(write_board_sem);
    release_sem(read_board_sem);

    // The drawing thread needs no window lock, but the window's other users
    // may: hold none of it while waiting.
    BWindow* window = Window();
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
