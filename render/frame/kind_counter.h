#pragma once

// A sink of the frame's items (frame_items.h) that counts them by kind: each
// glyph one, the axes three glyphs of kind axes, each traced line one. What
// `gl_sp_frame --summary` prints. For one thread at a time.

#include "render/frame/frame_items.h"

#include <array>
#include <cstdint>

class kind_counter : public frame_item_sink {
public:
    void glyph(const frame_glyph& g) override { ++counts_[glyph_kinds::slot_of(g.kind)]; }
    void axes(const frame_axes&) override { counts_[glyph_kinds::slot_of(glyph_kind::axes)] += 3; }
    void strip(const frame_strip& s) override { ++counts_[glyph_kinds::slot_of(s.kind)]; }

    int64_t count(glyph_kind kind) const { return counts_[glyph_kinds::slot_of(kind)]; }

private:
    std::array<int64_t, glyph_kinds::count> counts_{};
};
