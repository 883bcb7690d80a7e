#include "viewer/render_loop.h"

#include "render/scene.h"

#include "platform/GLView.h"
#include "platform/Window.h"

// Contents: construction and start; the spin and the frame; the thread
// bodies and their pacing; stopping the threads.

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}  // namespace

// ---------------------------------------------------------------------------
// Construction and start

render_loop::render_loop(BGLView& surface)
    : read_board_sem(create_sem(0, "read")), write_board_sem(create_sem(1, "write")), surface_(surface)
{
}

void render_loop::start()
{
    calcThreadId = spawn_thread([](void* loop) { return static_cast<render_loop*>(loop)->calcThread(); },
                                "calcThread", B_NORMAL_PRIORITY, this);
    resume_thread(calcThreadId);
    drawThreadId = spawn_thread([](void* loop) { return static_cast<render_loop*>(loop)->drawThread(); },
                                "drawThread", B_NORMAL_PRIORITY, this);
    resume_thread(drawThreadId);
}

// ---------------------------------------------------------------------------
// The spin and the frame

void render_loop::SpinCalc()
{
    xAngle = spin_step(xAngle, xSpin.load(relaxed));
    yAngle = spin_step(yAngle, ySpin.load(relaxed));
    zAngle = spin_step(zAngle, zSpin.load(relaxed));
}

void render_loop::Display()
{
    surface_.LockGL();
    draw_scene(xAngle, yAngle, zAngle);
    surface_.SwapBuffers();
    surface_.UnlockGL();
}

// ---------------------------------------------------------------------------
// The thread bodies and their pacing

int32_t render_loop::drawThread()
{
    for (;;) {
        if (exitFlag.load(relaxed)) return 1;
        SpinCalc();
        Display();
        pace();
    }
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
    snooze(idle_sleep);
}

bool render_loop::handshake_requested() const
{
    return continuousFlag.load(relaxed) || stepFlag.load(relaxed);
}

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

// ---------------------------------------------------------------------------
// Stopping the threads

void render_loop::ExitThreads()
{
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
