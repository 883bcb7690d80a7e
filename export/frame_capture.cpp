/*
 * Turns recorded GL calls into polylines, each with a kind. A colour call outside a block sets the
 * kind for the blocks that follow, until the next such call. The vertices between begin and end
 * are gathered first and converted at the end call, according to the block's mode. Blocks that are
 * neither lines nor line strips add nothing, not even to the count of segments left out.
 */
#include "export/frame_capture.h"

#include "geometry/glyph_colors.h"

#include <GL/gl.h>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kind_other = color_unused;
constexpr int32_t kind_b_chain = glyph_kinds::value(glyph_kind::b_chain);
constexpr int32_t kind_j_chain = glyph_kinds::value(glyph_kind::j_chain);
constexpr int32_t kind_b_field_line = glyph_kinds::value(glyph_kind::b_field_line);
constexpr int32_t kind_j_field_line = glyph_kinds::value(glyph_kind::j_field_line);

// The colour index whose table colour this call sets, or kind_other.
int32_t kind_of_color(const glrecord::gl_record& record)
{
    const bool translucent = record.call == glrecord::gl_call::color4fv;
    const size_t compared = translucent ? 4 : 3;
    for (int32_t index = 0; index < 8; ++index) {
        const glyph_color& c = color_for_index(index);
        // The comparison is bitwise, so a colour matches only if it has exactly the table's
        // floats; the lowest matching index wins.
        if (c.translucent == translucent && std::memcmp(c.rgba, record.f, sizeof(float) * compared) == 0) {
            return index;
        }
    }
    return kind_other;
}

bool finite_point(const float* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

void frame_capture::on_call(const glrecord::gl_record& record)
{
    switch (record.call) {
    case glrecord::gl_call::color3fv:
    case glrecord::gl_call::color4fv:
        // A colour inside a block (per-point colours) does not change its kind.
        if (!in_block_) color_kind_ = kind_of_color(record);
        break;
    case glrecord::gl_call::begin:
        in_block_ = true;
        mode_ = record.e[0];
        block_.clear();
        break;
    case glrecord::gl_call::vertex3f:
        if (in_block_) block_.insert(block_.end(), record.f, record.f + 3);
        break;
    case glrecord::gl_call::end:
        // The vertices stay in block_ until the next begin, so without this test a stray end would
        // add them again.
        if (in_block_) end_block();
        in_block_ = false;
        break;
    default: break;
    }
}

void frame_capture::end_block()
{
    const size_t count = block_.size() / 3;
    auto add_point = [&](size_t i) { set_.points.insert(set_.points.end(), &block_[3 * i], &block_[3 * i] + 3); };
    if (mode_ == GL_LINES) {
        // An unpaired last vertex is ignored, as GL does.
        for (size_t i = 0; i + 1 < count; i += 2) {
            if (!finite_point(&block_[3 * i]) || !finite_point(&block_[3 * i + 3])) {
                ++left_out_;
                continue;
            }
            add_point(i);
            add_point(i + 1);
            // An offset is the point count after its cell: two segments into an empty set give 2,
            // 4.
            set_.offsets.push_back(static_cast<int64_t>(set_.point_count()));
            set_.kinds.push_back(color_kind_);
        }
    } else if (mode_ == GL_LINE_STRIP) {
        int32_t kind = color_kind_;
        if (kind == kind_b_chain) kind = kind_b_field_line;
        if (kind == kind_j_chain) kind = kind_j_field_line;
        // Runs of finite points; each run of two or more is a polyline.
        size_t run = 0;
        auto close = [&] {
            if (run >= 2) {
                set_.offsets.push_back(static_cast<int64_t>(set_.point_count()));
                set_.kinds.push_back(kind);
            } else if (run == 1) {
                // A lone point makes no line; left in, it would become the start of the next
                // polyline.
                set_.points.resize(set_.points.size() - 3);
            }
            run = 0;
        };
        for (size_t i = 0; i < count; ++i) {
            if (finite_point(&block_[3 * i])) {
                add_point(i);
                ++run;
            } else {
                // Each bad point counts the segments on both sides of it. With points 1 and 2 of
                // 0..4 bad, that is 2 + 2 - 1 = 3, and only 3-4 is kept.
                if (i > 0) ++left_out_;
                if (i + 1 < count) ++left_out_;
                // A segment between two bad points is counted once.
                if (i > 0 && !finite_point(&block_[3 * i - 3])) --left_out_;
                close();
            }
        }
        close();
    }
}
