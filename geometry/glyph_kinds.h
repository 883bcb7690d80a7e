#pragma once

// The kinds of what a frame draws, in one list: the glyphs (straight
// segments, each in the colour of its kind's colour index) and the traced
// field lines (line strips in the colour of their field's chain). The colour
// table (glyph_colors.h), the frame's items and the GL drawer, the magnitude
// colours and legends, the export's cell kinds and the counts of
// `gl_sp_frame --summary` are all made from it.
//
//   glyph(name, value, printed, red, green, blue, alpha, quantity, setting)
//   line(name, value, printed, colour of, quantity, setting)
//   seeded(name, value, printed, red, green, blue, alpha, quantity)
//
//   value     the kind's number: a glyph's colour index (0 to 6), and in the
//             VTK PolyData file the cell data `kind` of glyphs and lines alike
//   printed   its name in the summary, which counts the kinds in this order
//   colour    a glyph's table colour; alpha 1 is opaque (set with
//             glColor3fv), any other alpha translucent (glColor4fv). A line
//             takes the colour of the glyph kind it names.
//   quantity  the field quantity whose magnitude colours it (GL_SP_QUANTITIES
//             below), or none
//   setting   the display setting that draws it (a line: while field_lines
//             is set)
//
// The seeded lines are the B and J lines through the points a user seeds
// (the viewer's Ctrl-click, the tools' --seed): drawn over the frame in a
// colour of their own, opaque, whatever field_lines and the magnitude colours
// say; follow_b and follow_j choose which are traced. No frame of the grid
// has them, so the frame's counts leave them out.
//
// A new quantity is a line of GL_SP_QUANTITIES, its kinds here, and its
// magnitude at a grid point (magnitudes_at, render/colour/frame_ranges.cpp;
// the ranges, colours and legends take their members from the list).

#include <cstdint>

// clang-format off
#define GL_SP_GLYPH_KINDS(glyph)                                                   \
    glyph(axes,    0, "axes",    1.0f, 0.0f, 0.0f, 1.0f, none, render_axes)         \
    glyph(basis,   1, "basis",   1.0f, 1.0f, 1.0f, 0.5f, none, render_basis)        \
    glyph(b,       2, "B",       0.5f, 0.5f, 1.0f, 0.5f, b,    render_b)            \
    glyph(j,       3, "J",       0.0f, 1.0f, 0.0f, 0.5f, j,    render_j)            \
    glyph(jxb,     4, "J x B",   1.0f, 1.0f, 0.0f, 0.5f, jxb,  render_jxb)          \
    glyph(b_chain, 6, "B chain", 0.0f, 0.0f, 0.8f, 0.3f, b,    follow_b)            \
    glyph(j_chain, 5, "J chain", 0.0f, 0.8f, 0.0f, 0.3f, j,    follow_j)

#define GL_SP_LINE_KINDS(line)                                                     \
    line(b_field_line, 8, "B field line", b_chain, b, follow_b)                    \
    line(j_field_line, 9, "J field line", j_chain, j, follow_j)

#define GL_SP_SEEDED_LINE_KINDS(seeded)                                            \
    seeded(seeded_b_line, 10, "seeded B line", 1.0f, 0.55f, 0.0f, 1.0f, b)         \
    seeded(seeded_j_line, 11, "seeded J line", 1.0f, 0.25f, 1.0f, 1.0f, j)

// The quantities that colour glyphs by their magnitude, in the order of their
// legends: quantity(name, legend title, units). The model's B is on its own
// scale, read as tesla (not SI: marked '*'); J = curl B / mu0 and J x B are in
// SI units for B in tesla, so they carry the mark too.
#define GL_SP_QUANTITIES(quantity)    \
    quantity(b,   "|B|",   "T*")      \
    quantity(j,   "|J|",   "A/m^2*")  \
    quantity(jxb, "|JxB|", "N/m^3*")
// clang-format on

enum class field_quantity : int8_t {
    none = -1,
#define GL_SP_QUANTITY_ENUM(name, ...) name,
    GL_SP_QUANTITIES(GL_SP_QUANTITY_ENUM)
#undef GL_SP_QUANTITY_ENUM
};

enum class glyph_kind : int32_t {
#define GL_SP_GLYPH_KIND_ENUM(name, value, ...) name = value,
    GL_SP_GLYPH_KINDS(GL_SP_GLYPH_KIND_ENUM) GL_SP_LINE_KINDS(GL_SP_GLYPH_KIND_ENUM)
        GL_SP_SEEDED_LINE_KINDS(GL_SP_GLYPH_KIND_ENUM)
#undef GL_SP_GLYPH_KIND_ENUM
};

struct glyph_kind_info {
    glyph_kind kind;
    const char* printed;
    float rgba[4];
    bool translucent;  // true: set with glColor4fv; false: glColor3fv with rgb
    field_quantity quantity;
    bool line;            // a traced field line (a line strip), not a glyph
    bool seeded = false;  // a line through a user's seed
};

namespace glyph_kinds {

// The glyph kinds, then the line kinds, each in the list's order.
inline constexpr glyph_kind_info glyphs[] = {
#define GL_SP_GLYPH_KIND_INFO(name, value, printed, r, g, b, a, quantity, setting) \
    {glyph_kind::name, printed, {r, g, b, a}, a != 1.0f, field_quantity::quantity, false},
    GL_SP_GLYPH_KINDS(GL_SP_GLYPH_KIND_INFO)
#undef GL_SP_GLYPH_KIND_INFO
};
inline constexpr int glyph_count = sizeof glyphs / sizeof glyphs[0];

// A line kind: the colour of the glyph kind `colour_of`.
constexpr glyph_kind_info line_info(glyph_kind kind, const char* printed, glyph_kind colour_of, field_quantity q)
{
    for (glyph_kind_info i : glyphs) {
        if (i.kind != colour_of) continue;
        i.kind = kind;
        i.printed = printed;
        i.quantity = q;
        i.line = true;
        return i;
    }
    return {};
}

inline constexpr glyph_kind_info lines[] = {
#define GL_SP_LINE_KIND_INFO(name, value, printed, colour_of, quantity, setting) \
    line_info(glyph_kind::name, printed, glyph_kind::colour_of, field_quantity::quantity),
    GL_SP_LINE_KINDS(GL_SP_LINE_KIND_INFO)
#undef GL_SP_LINE_KIND_INFO
};

inline constexpr int line_count = sizeof lines / sizeof lines[0];

inline constexpr glyph_kind_info seeded_lines[] = {
#define GL_SP_SEEDED_LINE_KIND_INFO(name, value, printed, r, g, b, a, quantity) \
    {glyph_kind::name, printed, {r, g, b, a}, a != 1.0f, field_quantity::quantity, true, true},
    GL_SP_SEEDED_LINE_KINDS(GL_SP_SEEDED_LINE_KIND_INFO)
#undef GL_SP_SEEDED_LINE_KIND_INFO
};

// Every kind, glyphs first, then the lines, then the seeded lines: its place
// in this order is its slot.
inline constexpr int count = glyph_count + line_count + sizeof seeded_lines / sizeof seeded_lines[0];
constexpr const glyph_kind_info& at(int slot)
{
    if (slot < glyph_count) return glyphs[slot];
    if (slot < glyph_count + line_count) return lines[slot - glyph_count];
    return seeded_lines[slot - glyph_count - line_count];
}

// A kind's number: a glyph's colour index, the export's cell kind.
constexpr int32_t value(glyph_kind kind) { return static_cast<int32_t>(kind); }

namespace detail {
constexpr int32_t largest_value()
{
    int32_t v = 0;
    for (int i = 0; i < count; ++i) v = value(at(i).kind) > v ? value(at(i).kind) : v;
    return v;
}
// By value: each kind's slot and its entry.
struct value_table {
    int8_t slot[largest_value() + 1];
    const glyph_kind_info* info[largest_value() + 1];
};
constexpr value_table make_value_table()
{
    value_table t{};
    for (int i = 0; i < count; ++i) {
        t.slot[value(at(i).kind)] = static_cast<int8_t>(i);
        t.info[value(at(i).kind)] = &at(i);
    }
    return t;
}
inline constexpr value_table by_value = make_value_table();
}  // namespace detail

// A kind's slot (0 .. count - 1), where counts by kind keep it.
constexpr int slot_of(glyph_kind kind) { return detail::by_value.slot[value(kind)]; }

// Everything the list says about a kind.
constexpr const glyph_kind_info& info(glyph_kind kind) { return *detail::by_value.info[value(kind)]; }

// The legend title of a quantity ("|B|").
constexpr const char* title(field_quantity q)
{
    switch (q) {
#define GL_SP_QUANTITY_TITLE(name, title, units) \
    case field_quantity::name: return title;
        GL_SP_QUANTITIES(GL_SP_QUANTITY_TITLE)
#undef GL_SP_QUANTITY_TITLE
    case field_quantity::none: break;
    }
    return "";
}

// The units of a quantity's magnitude in the legend ("T*"; '*': not SI).
constexpr const char* units(field_quantity q)
{
    switch (q) {
#define GL_SP_QUANTITY_UNITS(name, title, units) \
    case field_quantity::name: return units;
        GL_SP_QUANTITIES(GL_SP_QUANTITY_UNITS)
#undef GL_SP_QUANTITY_UNITS
    case field_quantity::none: break;
    }
    return "";
}

inline constexpr int quantity_count = 0
#define GL_SP_QUANTITY_COUNT(name, ...) +1
    GL_SP_QUANTITIES(GL_SP_QUANTITY_COUNT)
#undef GL_SP_QUANTITY_COUNT
    ;

}  // namespace glyph_kinds
