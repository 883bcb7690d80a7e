#pragma once

// The status line: the viewer's settings at a glance, shown in the window's
// title while the View menu's "Show Settings" is on. One line of parts
// separated by " | ":
//
//   gl_sp | rez 11 | shell r=9.09 | n 9 | chain 20 | B J axes normalised
//   reversed J-chains B-chains | spin x+ y+ | 60 fps
//
// "all shells" while render_shell is clear; "chain 220 (boost)" while the
// boost is on; the quantities drawn (B, J, JxB, basis, axes, the chains or,
// with field_lines, the field lines, and the modifiers upper-half,
// normalised, reversed, colour-by-magnitude); the spin ("no spin", or
// "stopped" once Escape ended the drawing); the frame rate, and "frame 42%"
// (the share of its grid computed), then "drawing the frame", while a frame
// takes long.

#include "render/settings/display_settings.h"

#include <string>

struct view_status {
    display_values settings;
    float x_spin = 0.0f, y_spin = 0.0f, z_spin = 0.0f;
    bool stopped = false;  // Escape ended the drawing
    float frames_per_second = 0.0f;
    double frame_progress = -1.0;  // negative: no long frame
};

std::string status_line(const view_status& status);
