#pragma once

// The one list of the display settings: name, initial value, kind, the word
// the status line shows for it and what it means. Every other list of them
// (declarations, definitions, the reset, the name table, display_values, the
// frame's settings sources, the status line's words) is made from this one,
// so a new setting is one line here.
//
//   count(name, initial, meaning)         a 32-bit signed count
//   flag(name, initial, shown, meaning)   a one-byte switch, 0 or 1; `shown`
//                                         is its word in the status line
//                                         while it is on, or "" for none
//
// The order is the name table's: the counts first, then the switches; the
// last two are the viewer's own additions (true field lines instead of the
// chains, and colours by the field's magnitude), off at start. A chain's
// word ("B-chains") reads "B-lines" while field_lines is on.

// clang-format off
#define GL_SP_DISPLAY_SETTINGS(count, flag)                                                      \
    count(rez, 11, "grid rows, steps and (all shells) shells; 0 or less draws none")                                   \
    count(shell_distance, 0, "moves the one drawn shell out (+) or in (-) by 10 / rez")                       \
    count(n, 9, "the field model's integer parameter (the keys keep it >= 0)")                                           \
    count(follow, 20, "links per chain; 0 or less draws none")                                                         \
    flag(render_b, true, "B", "B glyphs")                                                        \
    flag(render_j, true, "J", "J glyphs")                                                        \
    flag(render_jxb, false, "JxB", "J x B glyphs")                                               \
    flag(render_basis, false, "basis", "the local basis glyphs")                                 \
    flag(render_axes, true, "axes", "the axes")                                                  \
    flag(render_shell, true, "", "one shell (1) or all shells (0)")                              \
    flag(render_half, false, "upper-half", "the upper half only")                                \
    flag(normalize, true, "normalised", "unit-length glyphs")                                    \
    flag(reverse, true, "reversed", "reversed chains in the lower hemisphere")                   \
    flag(follow_boost, false, "", "chain boost: 200 more links per chain")                       \
    flag(follow_j, true, "J-chains", "J chains")                                                 \
    flag(follow_b, true, "B-chains", "B chains")                                                 \
    flag(follow_jxb, false, "", "kept from the original program; draws nothing")                 \
    flag(field_lines, false, "", "true field lines instead of the chains")                       \
    flag(color_by_magnitude, false, "colour-by-magnitude", "colours by the field's magnitude")

// The real-valued settings, in a list of their own so that every reader of
// the list above keeps its two kinds: the colour range's two ends, which
// replace the ends taken from what is drawn while positive (0: not set).
//
//   real(name, initial, meaning)          a double, 0 or positive and finite
#define GL_SP_REAL_SETTINGS(real)                                                                \
    real(color_min, 0.0, "low end of the colour range (0: from what is drawn)")                  \
    real(color_max, 0.0, "high end of the colour range (0: from what is drawn)")
// clang-format on
