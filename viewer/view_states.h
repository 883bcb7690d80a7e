#pragma once

// View > Save View State... and Open View State..., and gl_sp --state FILE:
// the viewer's side of the view-state files (render/scene/view_state.h). A
// state is the display settings, the render loop's camera (angles of the
// frame shown, spin rates, zoom, centring) and the sizes of the view's
// drawable and of the part of it the window shows.
//
// For the window's thread (and main, before the window is made).

#include "render/scene/view_state.h"

#include <string>

class BWindow;
class spView;

// The state of the view as it is shown now in `window`.
view_state current_view_state(const spView& view, const BWindow& window);

// Writes `state` to `path` (export/output_file.h: complete or not at all).
// A FIFO or a device is refused: the window's thread would wait for its
// reader. False with one line in `error`.
bool save_view_state(const std::string& path, const view_state& state, std::string& error);

// Reads the state at `path` and applies it: every setting, then the camera.
// Nothing changes when the file is refused (one line in `error`).
bool open_view_state(const std::string& path, spView& view, std::string& error);

// The state given by gl_sp --state, for the window to put its camera on the
// view when it is made; null when none was given.
void set_start_view_state(const view_state& state);
const view_state* start_view_state();
