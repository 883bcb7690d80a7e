/*
 * Copies the seventeen global settings into a plain struct, so that work reading many of them uses
 * one fixed set of values while another thread may go on writing.
 */
#pragma once

// Stand-in for the one-shot read of all display settings until it lands in
// display_settings.h; removed then.

#include "render/display_settings.h"

#include <cstdint>

struct display_values {
    int32_t rez;
    int32_t shell_distance;
    int32_t n;
    int32_t follow;
    bool render_b;
    bool render_j;
    bool render_jxb;
    bool render_basis;
    bool render_axes;
    bool render_shell;
    bool render_half;
    bool normalize;
    bool reverse;
    bool follow_boost;
    bool follow_j;
    bool follow_b;
    bool follow_jxb;
};

inline display_values read_display_values()
{
    // Starts uninitialised, so every field needs its own line below; one added to the struct
    // without a load here would hold an indeterminate value.
    display_values v;
    // Each load is separate, so a write landing midway can leave earlier fields old and later ones
    // new.
    v.rez = read_setting(::rez);
    v.shell_distance = read_setting(::shell_distance);
    v.n = read_setting(::n);
    v.follow = read_setting(::follow);
    v.render_b = read_setting(::render_b);
    v.render_j = read_setting(::render_j);
    v.render_jxb = read_setting(::render_jxb);
    v.render_basis = read_setting(::render_basis);
    v.render_axes = read_setting(::render_axes);
    v.render_shell = read_setting(::render_shell);
    v.render_half = read_setting(::render_half);
    v.normalize = read_setting(::normalize);
    v.reverse = read_setting(::reverse);
    v.follow_boost = read_setting(::follow_boost);
    v.follow_j = read_setting(::follow_j);
    v.follow_b = read_setting(::follow_b);
    v.follow_jxb = read_setting(::follow_jxb);
    return v;
}
