#pragma once

// On-canvas text: a built-in stroke (vector) font of the printable ASCII
// characters (space to '~'), each a few straight strokes drawn as GL_LINES,
// and the dark backdrop that keeps text readable over the scene. Drawn with
// GL 1.1 calls only, in window pixels of the current overlay (overlay_area.h:
// x to the right, y up, one unit a pixel).
//
// A character's cell is 4 font units wide and 8 high: the descender from 0
// to 2, the baseline at 2, lower case up to 6, capitals and digits up to 8.
// Text of size s has s / 8 pixels a unit, so its cell is s pixels high; each
// character advances 6 units (the cell and a gap of 2), a line 10 units.
// Characters outside the printable range are drawn as '?'.

struct stroke_text_box {
    float width;
    float height;
};

// Pixels from one character's left edge to the next's, and from one line's
// bottom to the next's, at `size`.
float stroke_advance(float size);
float stroke_line_height(float size);

// The box `text` takes at `size` (one line; '\n' is not special).
stroke_text_box stroke_text_size(const char* text, float size);

// Writes `text` with its cell's lower left corner (the descender's bottom)
// at (x, y), in `rgba`. Each stroke's ends land on pixel centres, so that
// one-pixel lines stay sharp.
void draw_stroke_text(const char* text, float x, float y, float size, const float rgba[4]);

// A dark, mostly opaque rectangle from (left, bottom) to (right, top): the
// backdrop under text and legends.
void draw_backdrop(float left, float bottom, float right, float top);

// The segments of one character on its cell, for tests and for anyone who
// lays text out by hand: calls `segment(x0, y0, x1, y1)` per stroke segment,
// in font units. Returns the number of segments.
template <class fn>
int for_each_stroke(char c, fn&& segment);

// --- implementation of the template ---

namespace stroke_font_detail {
// The strokes of `c` (printable ASCII, else '?'): polylines of points "xy"
// (one digit each), polylines separated by spaces.
const char* strokes_of(char c);
}  // namespace stroke_font_detail

template <class fn>
int for_each_stroke(char c, fn&& segment)
{
    const char* p = stroke_font_detail::strokes_of(c);
    int count = 0;
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        // One polyline: pairs of digits until a space or the end.
        int x = p[0] - '0', y = p[1] - '0';
        p += 2;
        while (*p && *p != ' ') {
            const int nx = p[0] - '0', ny = p[1] - '0';
            segment(x, y, nx, ny);
            ++count;
            x = nx;
            y = ny;
            p += 2;
        }
    }
    return count;
}
