#pragma once

// A sink that counts the glyphs a frame draws, by kind, from the colour call
// that precedes each GL_LINES block. The colour table gives every kind its own
// colour, so the kind is known from the colour alone. A GL_LINE_STRIP block in
// a chain colour is a traced field line of that field, counted as one. It also counts cleared
// frames, so that a test can see the render loop go on. Safe to read from one
// thread while the drawing thread feeds it.

#include "glrecord/glrecord.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace glrecord {

enum class glyph_kind : int { axes, basis, b, j, jxb, b_chain, j_chain, b_field_line, j_field_line, other, count };

// "axes", "basis", "B", "J", "J x B", "B chain", "J chain", "B field line",
// "J field line", "other".
const char* glyph_kind_name(glyph_kind kind);

class glyph_counter : public sink {
public:
    void on_call(const gl_record& record) override;

    int64_t glyphs(glyph_kind kind) const;
    int64_t total_glyphs() const;
    int64_t frames() const { return frames_.load(std::memory_order_relaxed); }
    void reset();

private:
    // Written by the drawing thread only; atomics so another thread may read.
    std::array<std::atomic<int64_t>, static_cast<int>(glyph_kind::count)> counts_{};
    std::atomic<int64_t> frames_{0};
    glyph_kind pending_ = glyph_kind::other;
};

}  // namespace glrecord
