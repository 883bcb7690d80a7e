#pragma once

// The one list of the display settings: name, initial value, and kind. Every
// other list of them (declarations, definitions, the reset, the name table,
// display_values) is made from this one, so a new setting is one line here.
//
//   count(name, initial)   a 32-bit signed count
//   flag(name, initial)    a one-byte switch, 0 or 1
//
// The order is the name table's: the counts first, then the switches; the
// last two are the viewer's own additions (true field lines instead of the
// chains, and colours by the field's magnitude), off at start.

// clang-format off
#define GL_SP_DISPLAY_SETTINGS(count, flag) \
    count(rez, 11)                          \
    count(shell_distance, 0)                \
    count(n, 9)                             \
    count(follow, 20)                       \
    flag(render_b, true)                    \
    flag(render_j, true)                    \
    flag(render_jxb, false)                 \
    flag(render_basis, false)               \
    flag(render_axes, true)                 \
    flag(render_shell, true)                \
    flag(render_half, false)                \
    flag(normalize, true)                   \
    flag(reverse, true)                     \
    flag(follow_boost, false)               \
    flag(follow_j, true)                    \
    flag(follow_b, true)                    \
    flag(follow_jxb, false)                 \
    flag(field_lines, false)                \
    flag(color_by_magnitude, false)
// clang-format on
