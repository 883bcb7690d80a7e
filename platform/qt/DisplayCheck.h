#pragma once

namespace gl_sp_qt {

// The Qt platform the application runs on, chosen before Qt starts. The
// views draw through EGL on X11 windows, so every platform but xcb would show
// a blank window or none: whatever QT_QPA_PLATFORM asks for (wayland, eglfs,
// linuxfb, offscreen, minimal, a bogus name) or a Wayland session chooses,
// the application runs on X11 (through XWayland under Wayland) when an X
// display can be opened; a QT_QPA_PLATFORM other than xcb then gets one note
// on stderr. When no X display can be opened it prints one line to stderr
// and exits with status 1, before Qt could abort with its own text.
//
// The one exception is the tests' headless platform: after run_headless(),
// the application runs on Qt's offscreen platform, where no window is seen.
// Only the tests' support library calls it (for GL_SP_TEST_PLATFORM=offscreen
// in a test's environment); nothing a user runs does, so no setting of the
// user's can make the viewer windowless.
//
// Returns the platform name for Qt's -platform argument; it stays valid.
const char* choose_platform();
// Makes choose_platform() choose "offscreen" from now on. Tests only; call
// before the application starts.
void run_headless();
// Closes the X connection choose_platform opened to check the display; call
// it once Qt has connected.
void close_display_probe();

}  // namespace gl_sp_qt
