#pragma once

// A sink that counts what a frame draws, by kind (geometry/glyph_kinds.h),
// from the GL calls alone: each GL_LINES block is a glyph of the kind whose
// colour the call before it sets, and a GL_LINE_STRIP block in a chain colour
// is a traced field line of that field, counted as one. A block in any other
// colour counts as another glyph. It also counts cleared frames, so that a
// test can see the render loop go on. Safe to read from one thread while the
// drawing thread feeds it.

#include "geometry/glyph_kinds.h"
#include "glrecord/glrecord.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace glrecord {

using ::glyph_kind;

class glyph_counter : public sink {
public:
    void on_call(const gl_record& record) override;

    int64_t glyphs(glyph_kind kind) const;
    // Blocks of no kind's colour.
    int64_t others() const;
    // Every block, others included.
    int64_t total_glyphs() const;
    int64_t frames() const { return frames_.load(std::memory_order_relaxed); }
    void reset();

private:
    static constexpr int other = glyph_kinds::count;  // the slot of the others
    // Written by the drawing thread only; atomics so another thread may read.
    std::array<std::atomic<int64_t>, glyph_kinds::count + 1> counts_{};
    std::atomic<int64_t> frames_{0};
    int pending_ = other;  // the slot the last colour names
};

}  // namespace glrecord
