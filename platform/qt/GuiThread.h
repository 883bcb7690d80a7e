#pragma once

// The kit's GUI-thread queue (platform/GuiThread.h) under the Qt glue's
// namespace. The queue is the kit's; this backend's part is the wake-up: one
// custom Qt event per queued call, delivered to one receiver object on Qt's
// GUI thread (platform/qt/GuiThread.cpp).
//
// The Qt backend (Qt 6 Widgets, xcb or offscreen; EGL for GL)
//
// Implemented:
//  [x] BApplication: Qt's event loop in the main thread; Quit() from any
//      thread; B_QUIT_REQUESTED asks the windows, then the application;
//      B_ABOUT_REQUESTED. Always on xcb (X11, XWayland), whatever Qt
//      platform the environment asks for; without an X display one line
//      and exit status 1 (the tests' own library may call run_headless,
//      DisplayCheck.h, for Qt's offscreen platform).
//  [x] BWindow: a top-level QWidget; title (SetTitle from any thread),
//      frame, Show/Hide, the close control (posts B_QUIT_REQUESTED; a
//      window-system close request), resizing with the B_FOLLOW_* modes of
//      the child views, the pulse (a QTimer posting B_PULSE), the screen's
//      picture of the content (ReadContentPixels, xcb only); deleted on the
//      GUI thread after its thread ends.
//  [x] Keys: B_KEY_DOWN with the text's UTF-8 bytes, or B_ESCAPE,
//      B_ENTER, B_BACKSPACE, B_TAB, B_DELETE, the four arrows, B_HOME,
//      B_END, B_PAGE_UP, B_PAGE_DOWN. A control character typed with Ctrl
//      is no key. Tab never moves the focus.
//  [x] Mouse (the GL widget): B_MOUSE_DOWN, B_MOUSE_MOVED (while a button
//      is held), B_MOUSE_UP and B_MOUSE_WHEEL_CHANGED to the key view.
//  [x] Menus: QMenuBar / QMenu / QAction; labels, submenus, shortcuts
//      (B_COMMAND_KEY = Alt, implied without Ctrl; B_CONTROL_KEY = Ctrl;
//      B_SHIFT_KEY), marks, radio mode (an exclusive QActionGroup: radio
//      marks), targets, the bar titles' mnemonics, F10 for the first menu,
//      resize-to-fit (the bar reaches the window's right edge). The focus
//      goes back to the view when a menu closes.
//  [x] BAlert: a QMessageBox with up to three buttons, titled, never modal;
//      the icon from the alert type (info and idea: information, warning,
//      stop: critical). Go(nullptr) returns at once.
//  [x] BFilePanel: a save panel, Qt's own QFileDialog, never modal.
//  [x] BGLView: a native child widget with an EGL window surface on xcb (a
//      pbuffer on other platforms); BGL_ALPHA, BGL_DEPTH, BGL_STENCIL.
//
// Accepted and ignored:
//  [ ] BWindow: the window type, flags and workspace; AddChild's `before`.
//  [ ] BView: the view flags (B_WILL_DRAW, B_FRAME_EVENTS); a plain BView
//      has no native widget and is never drawn.
//  [ ] BMenu: the layout (a menu bar is always a row, a menu a column).
//  [ ] BAlert: the width style.
//  [ ] BGLView: the mode; BGL_DOUBLE / BGL_SINGLE (the window surface is
//      always double-buffered), BGL_INDEX, BGL_ACCUM.
//  [ ] spawn_thread: the priority.
//
// Not there at all: the views' mouse hooks (MouseDown and friends; the
// mouse arrives as messages), mouse moves without a button held, key
// releases and modifier state for views, drawing of plain views, window
// moving and resizing calls, message filters, open panels, invokers.

#include "platform/GuiThread.h"

namespace gl_sp_qt {

using gl_sp_kit::gui_init;
using gl_sp_kit::gui_post;
using gl_sp_kit::gui_run;
using gl_sp_kit::gui_run_wait;
using gl_sp_kit::gui_shutdown;
using gl_sp_kit::on_gui_thread;

}  // namespace gl_sp_qt
