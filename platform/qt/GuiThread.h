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
//      B_ABOUT_REQUESTED. Without an X display: one line and exit status 1.
//  [x] BWindow: a top-level QWidget; title, frame, Show/Hide, the close
//      control (posts B_QUIT_REQUESTED), resizing with the B_FOLLOW_* modes
//      of the child views; deleted on the GUI thread after its thread ends.
//  [x] Keys: B_KEY_DOWN with the text's UTF-8 bytes, or B_ESCAPE,
//      B_ENTER, B_BACKSPACE, B_TAB, B_DELETE, the four arrows, B_HOME,
//      B_END, B_PAGE_UP, B_PAGE_DOWN. Tab never moves the focus.
//  [x] Menus: QMenuBar / QMenu / QAction; labels, submenus, shortcuts
//      (B_COMMAND_KEY = Alt, implied without Ctrl; B_CONTROL_KEY = Ctrl;
//      B_SHIFT_KEY), marks, radio mode, targets. Marks show as check
//      marks, also in radio menus. The focus goes back to the view when a
//      menu closes.
//  [x] BAlert: a QMessageBox with up to three buttons, titled; the icon from
//      the alert type (info and idea: information, warning, stop: critical).
//  [x] BGLView: a native child widget with an EGL window surface on xcb (a
//      pbuffer on other platforms); BGL_ALPHA, BGL_DEPTH, BGL_STENCIL.
//
// Accepted and ignored:
//  [ ] BWindow: the window type, flags and workspace; AddChild's `before`.
//  [ ] BView: the view flags (B_WILL_DRAW, B_FRAME_EVENTS); a plain BView
//      has no native widget and is never drawn.
//  [ ] BMenu: the layout (a menu bar is always a row, a menu a column);
//      BMenuBar's resizeToFit.
//  [ ] BAlert: the width style.
//  [ ] BGLView: the mode; BGL_DOUBLE / BGL_SINGLE (the window surface is
//      always double-buffered), BGL_INDEX, BGL_ACCUM.
//  [ ] spawn_thread: the priority.
//
// Not there at all: mouse events, key releases and modifier state for
// views, drawing of plain views, window moving and resizing calls, message
// filters.

#include "platform/GuiThread.h"

namespace gl_sp_qt {

using gl_sp_kit::gui_init;
using gl_sp_kit::gui_post;
using gl_sp_kit::gui_run;
using gl_sp_kit::gui_run_wait;
using gl_sp_kit::gui_shutdown;
using gl_sp_kit::on_gui_thread;

}  // namespace gl_sp_qt
