/*
 * Turns text into GL line segments by way of a table of digit strings, one per printable
 * character. Measuring and drawing share the same scale, size / 8 pixels a font unit, and the same
 * advance, so a box measured here fits the text drawn here to within the rounding to whole pixels.
 * Drawing walks the string, and for_each_stroke decodes each character's entry, handing back
 * segments that become vertex pairs. Positions are in pixels only while an overlay's matrix is in
 * place, so the drawing calls belong between begin_overlay and end_overlay.
 */
#include "render/colour/stroke_font.h"

#include "gl/gl_table.h"

#include <GL/gl.h>
#include <cmath>
#include <cstring>

// Contents: the glyphs; measuring; drawing.

// ---------------------------------------------------------------------------
// The glyphs, from ' ' (32) to '~' (126). Each is polylines of points "xy"
// on the cell (x 0..4, y 0..8; baseline 2, lower case to 6, capitals to 8),
// separated by spaces.

namespace {

constexpr int first_printable = 32;
constexpr int last_printable = 126;

// Indexed by character code minus 32, so the entries must stay in ASCII order with none left out.
// "0545" is one segment from (0,5) to (4,5); "2327 0545" lifts the pen at the space and gives two.
// for_each_stroke takes digits two at a time without checking, so a polyline needs an even number
// of them: an odd one would make it step past the string's end. A polyline of a single point draws
// nothing.
constexpr const char* glyphs[last_printable - first_printable + 1] = {
    "",                                     // ' '
    "2824 2223",                            // !
    "1816 3836",                            // "
    "1317 3337 0444 0646",                  // #
    "4718070615354443321203 2822",          // $
    "0248 0818170708 3343423233",           // %
    "4216172837360403122244",               // &
    "2826",                                 // '
    "38272332",                             // (
    "18272312",                             // )
    "2723 0644 0446",                       // *
    "2327 0545",                            // +
    "232211",                               // ,
    "0545",                                 // -
    "2223",                                 // .
    "0248",                                 // /
    "123243473818070312 1337",              // 0
    "172822 1232",                          // 1
    "07183847460242",                       // 2
    "07183847463515 354443321203",          // 3
    "32380444",                             // 4
    "4808053544433202",                     // 5
    "4738180703123243443505",               // 6
    "084812",                               // 7
    "150607183847463515 1504031232434435",  // 8
    "0312324347381807061545",               // 9
    "2223 2526",                            // :
    "232211 2526",                          // ;
    "470543",                               // <
    "0444 0646",                            // =
    "074503",                               // >
    "07183847462524 2223",                  // ?
    "34361614344447381807031242",           // @
    "022842 1535",                          // A
    "02083847463505 3544433202",            // B
    "4738180703123243",                     // C
    "02082846442202",                       // D
    "48080242 0535",                        // E
    "480802 0535",                          // F
    "47381807031232434525",                 // G
    "0208 4248 0545",                       // H
    "1838 2822 1232",                       // I
    "2848 3833221203",                      // J
    "0208 4804 1542",                       // K
    "080242",                               // L
    "0208254842",                           // M
    "02084248",                             // N
    "123243473818070312",                   // O
    "02083847463505",                       // P
    "123243473818070312 2441",              // Q
    "02083847463505 2542",                  // R
    "473818070615354443321203",             // S
    "0848 2822",                            // T
    "080312324348",                         // U
    "082248",                               // V
    "0812253248",                           // W
    "0248 0842",                            // X
    "082548 2522",                          // Y
    "08480242",                             // Z
    "38282131",                             // [
    "0842",                                 // backslash
    "18282111",                             // ]
    "062846",                               // ^
    "0141",                                 // _
    "1827",                                 // `
    "16364542 441403123243",                // a
    "0802 0516364543321203",                // b
    "461605031242",                         // c
    "4842 4536160503123243",                // d
    "044445361605031242",                   // e
    "48382722 1636",                        // f
    "4641301001 4536160504133344",          // g
    "0802 0516364542",                      // h
    "2622 2728",                            // i
    "36312010 3738",                        // j
    "0802 4603 1442",                       // k
    "18282332",                             // l
    "0206 05162522 25364542",               // m
    "0206 0516364542",                      // n
    "123243453616050312",                   // o
    "0600 0516364543321203",                // p
    "4640 4536160503123243",                // q
    "0206 042646",                          // r
    "4616051434433202",                     // s
    "28233242 1636",                        // t
    "0603123243 4642",                      // u
    "062246",                               // v
    "0612243246",                           // w
    "0246 0642",                            // x
    "0622 462210",                          // y
    "06460242",                             // z
    "38272615242332",                       // {
    "2821",                                 // |
    "18272635242312",                       // }
    "05163546",                             // ~
};

// Glyph coordinates are fixed to this cell; changing the height alone rescales the text but leaves
// the table's digits where they are.
constexpr float cell_height_units = 8.0f;
constexpr float advance_units = 6.0f;
constexpr float line_units = 10.0f;

}  // namespace

const char* stroke_font_detail::strokes_of(char c)
{
    // Through unsigned char, bytes from 128 up become codes above 126 rather than negative
    // numbers. Each such byte gives its own '?', so a two-byte UTF-8 character shows as two of
    // them.
    const int code = static_cast<unsigned char>(c);
    if (code < first_printable || code > last_printable) return glyphs['?' - first_printable];
    return glyphs[code - first_printable];
}

// ---------------------------------------------------------------------------
// Measuring

float stroke_advance(float size) { return size * advance_units / cell_height_units; }

// Size 16 gives 20 pixels, which leaves 4 between one line's cell and the next.
float stroke_line_height(float size) { return size * line_units / cell_height_units; }

stroke_text_box stroke_text_size(const char* text, float size)
{
    const size_t count = std::strlen(text);
    // Empty text keeps its line's height. The early return also keeps count - 1 below from
    // wrapping round, as count is unsigned.
    if (count == 0) return {0.0f, size};
    // The last character takes its cell, not its gap.
    const float unit = size / cell_height_units;
    // For "|B|" at size 16 the advance is 12 and the unit 2, so the width is 2 * 12 + 4 * 2 = 32.
    // The result is not rounded, while drawing rounds down to whole pixels.
    return {stroke_advance(size) * static_cast<float>(count - 1) + 4.0f * unit, size};
}

// ---------------------------------------------------------------------------
// Drawing

void draw_stroke_text(const char* text, float x, float y, float size, const float rgba[4])
{
    const gl_table& g = gl();
    const float unit = size / cell_height_units;
    // Whole pixels for each cell and each point on it, and every end on a
    // pixel centre.
    const float bottom = std::floor(y);
    g.color4fv(rgba);
    // One begin/end pair serves the whole string. GL_LINES joins vertices two by two, so separate
    // polylines and characters do not get connected, provided each segment emits exactly two
    // vertices.
    g.begin(GL_LINES);
    int index = 0;
    for (const char* p = text; *p; ++p, ++index) {
        // Each position is worked out from x and the index, not added up from rounded advances, so
        // rounding errors do not build up. At size 15 the advance is 11.25, and from x = 0 the
        // characters start at 0, 11, 22, 33 and 45. A space has no strokes but still counts in the
        // index.
        const float left = std::floor(x + stroke_advance(size) * static_cast<float>(index));
        for_each_stroke(*p, [&](int x0, int y0, int x1, int y1) {
            // The offset within the cell is rounded apart from the cell's own position, so a
            // character has the same shape wherever it stands. At size 12 the unit is 1.5, and
            // columns 0 to 4 fall at 0, 1, 3, 4 and 6 pixels, plus the half that reaches the pixel
            // centre.
            g.vertex3f(left + std::floor(unit * static_cast<float>(x0)) + 0.5f,
                       bottom + std::floor(unit * static_cast<float>(y0)) + 0.5f, 0.0f);
            g.vertex3f(left + std::floor(unit * static_cast<float>(x1)) + 0.5f,
                       bottom + std::floor(unit * static_cast<float>(y1)) + 0.5f, 0.0f);
        });
    }
    g.end();
}

// Must be drawn before the text it lies under: with the depth test off, what is drawn later covers
// what came before. The scene shows through only while blending is on, since the alpha is 0.78.
void draw_backdrop(float left, float bottom, float right, float top)
{
    const gl_table& g = gl();
    const float dark[4] = {0.02f, 0.02f, 0.06f, 0.78f};
    g.color4fv(dark);
    g.begin(GL_QUADS);
    // The corners go round the rectangle in order; swapping two neighbours would make the quad
    // cross itself.
    g.vertex3f(left, bottom, 0.0f);
    g.vertex3f(right, bottom, 0.0f);
    g.vertex3f(right, top, 0.0f);
    g.vertex3f(left, top, 0.0f);
    g.end();
}
