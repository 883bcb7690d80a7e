#pragma once

// The kit's GUI-thread queue (platform/GuiThread.h) under the Qt glue's
// namespace. The queue is the kit's; this backend's part is the wake-up: one
// custom Qt event per queued call, delivered to one receiver object on Qt's
// GUI thread (platform/qt/GuiThread.cpp). What the backend implements is
// listed in platform/backend.h.

#include "platform/GuiThread.h"

namespace gl_sp_qt {

// GUI thread: make and destroy the receiver of the wake-up events (the
// application's start and stop). gui_shutdown first runs what is still
// queued, so nothing queued for a window is lost.
void gui_init();
void gui_shutdown();

using gl_sp_kit::gui_post;
using gl_sp_kit::gui_run;
using gl_sp_kit::gui_run_wait;
using gl_sp_kit::on_gui_thread;

}  // namespace gl_sp_qt
