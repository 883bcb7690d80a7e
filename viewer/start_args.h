#pragma once

// The viewer's command line: NAME=VALUE words that set the starting display
// settings (the tools' parser, names and errors: render/settings_args.h) and
// the options --help, --version, --no-vsync, --show-settings, --state FILE
// (a view state, render/scene/view_state.h: its settings first, the words
// after it) and the camera's.

#include "render/scene/view_state.h"

#include <string>

struct start_args {
    bool help = false;
    bool version = false;
    bool vsync = true;           // swap interval 1; --no-vsync: 0
    bool show_settings = false;  // --show-settings: the settings line on the canvas
    bool has_state = false;      // --state FILE: its settings are applied, its camera is in `state`
    view_state state{};
    // The camera's start (viewer/view_camera.h): --centre-model, --fit,
    // --triad, --fixed-axis-drag. The camera is no display setting: the
    // frame and the tools know nothing of it.
    bool centre_model = false;
    bool fit = false;
    bool triad = false;
    bool fixed_axis_drag = false;
};

// Reads the options and applies the setting words (all or none). False, with
// one line naming the bad word in `error`, for an unknown option or a bad
// word; then no setting has changed.
bool parse_start_args(int argc, char* const* argv, start_args& out, std::string& error);

// The usage and the key table, for --help.
const char* start_usage();
// "gl_sp VERSION", for --version.
const char* start_version();
