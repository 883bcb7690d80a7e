/*
 * Counts drawn blocks by the colour set before them. A colour call leaves a slot in pending_, and
 * each begin adds one to the count that slot leads to, until another colour replaces it, so one
 * colour can serve several blocks. Other threads read the atomic counts, while pending_ is a plain
 * int for the drawing thread.
 */
#include "glrecord/glyph_counter.h"

#include <GL/gl.h>
#include <cstring>

namespace glrecord {

namespace {

// The slot of the glyph kind whose colour this call sets, or `other`.
int classify(const gl_record& record, int other)
{
    // Colours match bit for bit, with no tolerance. A color3fv record carries three floats, so
    // alpha is left out of its comparison.
    const bool translucent = record.call == gl_call::color4fv;
    const size_t compared = translucent ? 4 : 3;
    for (int slot = 0; slot < glyph_kinds::glyph_count; ++slot) {
        const glyph_kind_info& k = glyph_kinds::glyphs[slot];
        if (k.translucent == translucent && std::memcmp(k.rgba, record.f, sizeof(float) * compared) == 0) return slot;
    }
    return other;
}

// The slot of the line kind drawn in the colour of glyph slot `slot`, or `other`.
int line_of(int slot, int other)
{
    // `other` is no kind's slot, so it must not reach glyph_kinds::at.
    if (slot == other) return other;
    const glyph_kind_info& colour = glyph_kinds::at(slot);
    for (const glyph_kind_info& line : glyph_kinds::lines) {
        if (std::memcmp(line.rgba, colour.rgba, sizeof line.rgba) == 0) return glyph_kinds::slot_of(line.kind);
    }
    return other;
}

}  // namespace

void glyph_counter::on_call(const gl_record& record)
{
    switch (record.call) {
    case gl_call::color3fv:
    case gl_call::color4fv: pending_ = classify(record, other); break;
    case gl_call::begin: {
        const int slot = record.e[0] == GL_LINE_STRIP ? line_of(pending_, other) : pending_;
        counts_[slot].fetch_add(1, std::memory_order_relaxed);
        break;
    }
    case gl_call::clear: frames_.fetch_add(1, std::memory_order_relaxed); break;
    default: break;
    }
}

int64_t glyph_counter::glyphs(glyph_kind kind) const
{
    return counts_[glyph_kinds::slot_of(kind)].load(std::memory_order_relaxed);
}

int64_t glyph_counter::others() const { return counts_[other].load(std::memory_order_relaxed); }

int64_t glyph_counter::total_glyphs() const
{
    int64_t total = 0;
    for (const auto& c : counts_) total += c.load(std::memory_order_relaxed);
    return total;
}

void glyph_counter::reset()
{
    for (auto& c : counts_) c.store(0, std::memory_order_relaxed);
    frames_.store(0, std::memory_order_relaxed);
    // Without this, a block begun before the next colour call would count under the last colour
    // set before the reset.
    pending_ = other;
}

}  // namespace glrecord
