/*
 * Traces the B and J lines through each seed, cuts them at the seed into pieces, and hands the
 * pieces to a sink or draws them directly. trace_seeded_lines uses one workspace for all seeds, so
 * add_pieces copies each line out through piece_of before a later trace reuses the buffer. The
 * pieces own their data; emit_seeded_lines and draw_seeded_lines only read them.
 */
#include "render/frame/seeded_lines.h"

#include "gl/gl_table.h"
#include "render/field/field_lines.h"

#include <GL/gl.h>

#include <cstddef>

namespace {

// A piece from exact[from] stepping by `step` (+1 or -1) to exact[to],
// both included.
seeded_line piece_of(const field_line& line, glyph_kind kind, const vec3d& seed, int32_t n, ptrdiff_t from,
                     ptrdiff_t to)
{
    seeded_line piece{kind, seed, line.closed(), {}, {}, {}, {}, n};
    const ptrdiff_t step = to >= from ? 1 : -1;
    // Both ends count: from 3 to 0 the step is -1 and the count (0 - 3) * -1 + 1 = 4, for points
    // 3, 2, 1, 0.
    const size_t count = static_cast<size_t>((to - from) * step + 1);
    piece.points.reserve(3 * count);
    piece.magnitudes.reserve(count);
    piece.colors.reserve(4 * count);
    piece.exact.reserve(count);
    const float* rgba = glyph_kinds::info(kind).rgba;
    // The end test comes after the copy because the point at `to` belongs to the piece.
    for (ptrdiff_t i = from;; i += step) {
        const vec3d& p = line.exact[static_cast<size_t>(i)];
        piece.points.push_back(static_cast<float>(p.x));
        piece.points.push_back(static_cast<float>(p.y));
        piece.points.push_back(static_cast<float>(p.z));
        piece.exact.push_back(p);
        piece.magnitudes.push_back(line.magnitude[static_cast<size_t>(i)]);
        piece.colors.insert(piece.colors.end(), rgba, rgba + 4);
        if (i == to) break;
    }
    return piece;
}

// Where the seed is in a traced line: the tracer puts the backward side,
// reversed, before it, so it is the first point equal to the seed.
ptrdiff_t seed_index(const field_line& line, const vec3d& seed)
{
    // Compared without a tolerance, so this relies on the traced line holding the seed's own
    // doubles; a seed with a NaN coordinate matches nothing and gives -1.
    for (size_t i = 0; i < line.size(); ++i) {
        const vec3d& p = line.exact[i];
        if (p.x == seed.x && p.y == seed.y && p.z == seed.z) return static_cast<ptrdiff_t>(i);
    }
    return -1;
}

void add_pieces(const field_line& line, glyph_kind kind, const vec3d& seed, int32_t n, std::vector<seeded_line>& out)
{
    if (line.size() < 2) return;  // the degenerate set: the seed alone
    const ptrdiff_t at = seed_index(line, seed);
    if (at < 0) return;
    const auto last = static_cast<ptrdiff_t>(line.size()) - 1;
    // Both pieces include the seed: with 5 points and the seed at 2 they are 2, 3, 4 and 2, 1, 0.
    // A seed at index 0, as on a loop traced from it, gives the forward piece alone.
    if (at < last) out.push_back(piece_of(line, kind, seed, n, at, last));
    if (at > 0) out.push_back(piece_of(line, kind, seed, n, at, 0));
}

}  // namespace

seeded_line_settings seeded_settings_of(const display_values& v)
{
    return {v.n, chain_length(v.follow, v.follow_boost), v.follow_b, v.follow_j};
}

std::vector<seeded_line> trace_seeded_lines(const seeded_line_settings& s, const std::vector<vec3d>& seeds,
                                            const frame_control* control, bool* stopped)
{
    std::vector<seeded_line> out;
    if (stopped) *stopped = false;
    if (seeds.empty() || (!s.follow_b && !s.follow_j)) return out;
    field_line_workspace workspace;
    prepare_workspace(workspace, s.chain_length);
    workspace.options.stop = control ? &control->stop : nullptr;
    const double length = line_length_for_chain(s.chain_length);
    for (const vec3d& seed : seeds) {
        for (const field_kind kind : {field_kind::b, field_kind::j}) {
            if (!(kind == field_kind::b ? s.follow_b : s.follow_j)) continue;
            field_line& line = kind == field_kind::b ? workspace.b : workspace.j;
            trace_field_line(kind, s.n, seed, length, workspace.options, line);
            // Checked before add_pieces, so a line cut short by the stop is not kept; the pieces
            // of lines finished earlier are still returned.
            if (line.forward_end == line_end::stopped || line.backward_end == line_end::stopped) {
                if (stopped) *stopped = true;
                return out;
            }
            add_pieces(line, kind == field_kind::b ? glyph_kind::seeded_b_line : glyph_kind::seeded_j_line, seed, s.n,
                       out);
        }
    }
    return out;
}

void emit_seeded_lines(const std::vector<seeded_line>& lines, frame_item_sink& out)
{
    for (const seeded_line& l : lines) {
        // The strip points into the piece's own vectors, so `lines` must stay unchanged for as
        // long as the sink uses those pointers.
        out.strip(frame_strip{l.kind, l.size(), l.points.data(), l.magnitudes.data(), l.colors.data(),
                              item_coloring::table, l.n, l.exact.data()});
    }
}

void draw_seeded_lines(const std::vector<seeded_line>& lines)
{
    if (lines.empty()) return;
    const gl_table& g = gl();
    g.disable(GL_DEPTH_TEST);
    for (const seeded_line& l : lines) {
        g.color3fv(glyph_kinds::info(l.kind).rgba);
        g.begin(GL_LINE_STRIP);
        const float* p = l.points.data();
        for (int64_t i = 0; i < l.size(); ++i, p += 3) g.vertex3f(p[0], p[1], p[2]);
        g.end();
    }
    g.enable(GL_DEPTH_TEST);
}
