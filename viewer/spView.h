#pragma once

// spView: the OpenGL view of the field scene, the window's only drawing
// surface. It sets the GL state when it is attached and then starts its render
// loop (viewer/render_loop.h: the threads, the spin state and the flags, and
// how they are shared); commands arrive through MessageReceived and KeyDown in
// the window's thread and change the loop's rates and flags and the display
// settings.

#include "viewer/drag_gesture.h"
#include "viewer/render_loop.h"

#include "platform/GLView.h"

#include <cstdint>

class BMessage;

class spView : public BGLView {
public:
    explicit spView(BRect frame);
    ~spView() override;

    // The message codes of viewer/commands.h; others go to the base.
    void MessageReceived(BMessage* message) override;
    // Sets the GL state and starts the render loop. Runs in the thread that
    // adds the view, with the window locked.
    void AttachedToWindow() override;
    // One-byte key events only; the key table is in spView_commands.cpp.
    void KeyDown(const char* bytes, int32_t numBytes) override;

    // Advances the three angles by one frame's spin. Drawing thread only.
    void SpinCalc();
    // Stops both threads and waits for them. Called with the window locked.
    void ExitThreads();
    // Renders one frame at the current angles without advancing them.
    void Display();

    // The window system asks for the picture again: the loop repaints.
    void SurfaceExposed() override;
    // Hidden, the loop pauses; shown, it resumes at once.
    void SurfaceVisibilityChanged(bool visible) override;

    render_loop& loop() { return loop_; }
    const render_loop& loop() const { return loop_; }

private:
    // Wakes the drawing thread when a command's handling ends, so that the
    // command's effect is in the next frame.
    struct wake_after {
        render_loop& loop;
        ~wake_after() { loop.wake(); }
    };

    // A left-button drag turns the scene (window's thread): a trackball
    // turn, or the fixed-axis turn of the angles; a click without motion
    // turns nothing and goes to MouseClicked.
    void MouseMessage(BMessage* message);
    // A left click at (x, y), view coordinates: nothing yet, the place for
    // picking a point.
    void MouseClicked(float x, float y);
    drag_gesture drag_;
    float carry_x_ = 0.0f, carry_y_ = 0.0f;  // fixed-axis degrees not yet handed on

    // Marks the menu item named as a continuous-run message's source, if it
    // really is one of this window's menu items.
    void MarkSource(BMessage* message, bool marked);

    render_loop loop_;
};
