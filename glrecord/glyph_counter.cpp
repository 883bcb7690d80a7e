/*
 * Sorts recorded GL calls into glyph counts. A colour call is looked up in the colour table and
 * the resulting kind stays in pending_, then each begin call adds one to the count of that kind,
 * so the colour has to arrive before its block. Clear calls advance a separate frame counter, and
 * calls of other types change nothing.
 */
#include "glrecord/glyph_counter.h"

#include "geometry/glyph_colors.h"

#include <GL/gl.h>
#include <cstring>

namespace glrecord {

namespace {

glyph_kind kind_of_index(int32_t index)
{
    switch (index) {
    case color_axes: return glyph_kind::axes;
    case color_basis: return glyph_kind::basis;
    case color_b: return glyph_kind::b;
    case color_j: return glyph_kind::j;
    case color_jxb: return glyph_kind::jxb;
    case color_b_chain: return glyph_kind::b_chain;
    case color_j_chain: return glyph_kind::j_chain;
    default: return glyph_kind::other;
    }
}

glyph_kind classify(const gl_record& record)
{
    // color4fv matches only translucent entries on all four floats, 16 bytes; color3fv matches
    // only opaque ones on three, 12 bytes, because it sets no alpha. The comparison is bitwise, so
    // a colour that was scaled or rounded on the way ends up as other.
    const bool translucent = record.call == gl_call::color4fv;
    const int compared = translucent ? 4 : 3;
    for (int32_t index = 0; index < 8; ++index) {
        const glyph_color& c = color_for_index(index);
        if (c.translucent == translucent && std::memcmp(c.rgba, record.f, sizeof(float) * compared) == 0) {
            return kind_of_index(index);
        }
    }
    return glyph_kind::other;
}

}  // namespace

const char* glyph_kind_name(glyph_kind kind)
{
    switch (kind) {
    case glyph_kind::axes: return "axes";
    case glyph_kind::basis: return "basis";
    case glyph_kind::b: return "B";
    case glyph_kind::j: return "J";
    case glyph_kind::jxb: return "J x B";
    case glyph_kind::b_chain: return "B chain";
    case glyph_kind::j_chain: return "J chain";
    case glyph_kind::b_field_line: return "B field line";
    case glyph_kind::j_field_line: return "J field line";
    default: return "other";
    }
}

void glyph_counter::on_call(const gl_record& record)
{
    switch (record.call) {
    case gl_call::color3fv:
    case gl_call::color4fv: pending_ = classify(record); break;
    case gl_call::begin: {
        // Works on a copy, so pending_ survives the block: after one J chain colour, a
        // GL_LINE_STRIP counts as a J field line and a following GL_LINES block still as a J
        // chain.
        glyph_kind kind = pending_;
        if (record.e[0] == GL_LINE_STRIP) {
            if (kind == glyph_kind::b_chain)
                kind = glyph_kind::b_field_line;
            else if (kind == glyph_kind::j_chain)
                kind = glyph_kind::j_field_line;
            else
                kind = glyph_kind::other;
        }
        counts_[static_cast<int>(kind)].fetch_add(1, std::memory_order_relaxed);
        break;
    }
    case gl_call::clear: frames_.fetch_add(1, std::memory_order_relaxed); break;
    default: break;
    }
}

int64_t glyph_counter::glyphs(glyph_kind kind) const
{
    return counts_[static_cast<int>(kind)].load(std::memory_order_relaxed);
}

int64_t glyph_counter::total_glyphs() const
{
    int64_t total = 0;
    // Loads one counter at a time, so during drawing the sum may mix moments.
    for (const auto& c : counts_) total += c.load(std::memory_order_relaxed);
    return total;
}

void glyph_counter::reset()
{
    for (auto& c : counts_) c.store(0, std::memory_order_relaxed);
    frames_.store(0, std::memory_order_relaxed);
    // pending_ is not atomic, so reset() must not overlap on_call().
    pending_ = glyph_kind::other;
}

}  // namespace glrecord
