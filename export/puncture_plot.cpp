/*
 * Draws the crossings of a puncture_plot in the (rho, z) half-plane into an RGB buffer, with a
 * small font and canvas of its own. puncture_view_for chooses the pixel frame and the window of
 * the plane it shows, and column and row map coordinates through that view. draw_puncture_plot
 * then paints in layers, later ones over earlier: axis and plane, spheres, core marks, crossings,
 * border, and last the ticks and text. Pixels are written through canvas::set, which clips to the
 * picture.
 */
#include "export/puncture_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

// Contents: the font; the canvas; the view; the picture.

namespace {

// ---------------------------------------------------------------------------
// The font: 5 by 7 cells, each row's 5 bits from the left, for the few
// characters the plot writes.

struct letter {
    char c;
    uint8_t rows[7];
};

constexpr letter font[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},     {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},    {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},      {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'-', {0, 0, 0, 31, 0, 0, 0}},      {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'=', {0, 0, 31, 0, 31, 0, 0}},      {',', {0, 0, 0, 0, 12, 4, 8}},      {'(', {2, 4, 8, 8, 8, 4, 2}},
    {')', {8, 4, 2, 2, 2, 4, 8}},        {'p', {0, 30, 17, 17, 30, 16, 16}}, {'h', {16, 16, 22, 25, 17, 17, 17}},
    {'i', {4, 0, 12, 4, 4, 4, 14}},      {'r', {0, 0, 22, 25, 16, 16, 16}},  {'o', {0, 0, 14, 17, 17, 17, 14}},
    {'z', {0, 0, 31, 2, 4, 8, 31}},      {'n', {0, 0, 22, 25, 17, 17, 17}},  {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},
};

const uint8_t* rows_of(char c)
{
    for (const letter& l : font) {
        if (l.c == c) return l.rows;
    }
    return nullptr;  // a space, or a character the font lacks
}

// ---------------------------------------------------------------------------
// The canvas

struct canvas {
    int width, height;
    // Three bytes a pixel, rows from the top down with no padding between them.
    std::vector<uint8_t> rgb;

    void set(int x, int y, const uint8_t* c)
    {
        // Callers count on this clipping: marks, labels and the frame of a tiny picture may reach
        // past the edge.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
    }
    // Both corners are included, so x0 = x1 gives a line one pixel wide.
    void fill(int x0, int y0, int x1, int y1, const uint8_t* c)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) set(x, y, c);
        }
    }
    // Text with its top left corner at (x, y), each font pixel `scale` wide.
    void text(int x, int y, const std::string& s, int scale, const uint8_t* c)
    {
        for (const char ch : s) {
            if (const uint8_t* rows = rows_of(ch)) {
                for (int r = 0; r < 7; ++r) {
                    for (int b = 0; b < 5; ++b) {
                        // The mask runs 16, 8, 4, 2, 1 as b goes from 0 to 4, the leftmost column
                        // first.
                        if (rows[r] & (16 >> b)) {
                            fill(x + b * scale, y + r * scale, x + (b + 1) * scale - 1, y + (r + 1) * scale - 1, c);
                        }
                    }
                }
            }
            // Five columns and one blank. A character without a glyph still moves on by the same
            // amount, which is how spaces work.
            x += 6 * scale;
        }
    }
};

// The blank after the last character is taken off: two characters at scale 1 are 11 pixels wide,
// not 12.
int text_width(const std::string& s, int scale) { return static_cast<int>(s.size()) * 6 * scale - scale; }

constexpr uint8_t white[3] = {230, 230, 230};
constexpr uint8_t grey[3] = {110, 110, 110};
constexpr uint8_t dim[3] = {55, 55, 55};

// ---------------------------------------------------------------------------
// The view

int scale_for(int width, int height) { return std::max(1, std::min(width, height) / 400); }

// A round step (1, 2 or 5 times a power of ten) near span / 6.
double tick_step(double span)
{
    // The span has to be above zero for the logarithm. A span of 7 gives rough 1.17 and ten 1, so
    // the step is 2; a span of 42 gives rough 7, which 1, 2 and 5 all miss, so the step is 10.
    const double rough = span / 6.0;
    const double ten = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * ten >= rough) return m * ten;
    }
    return 10.0 * ten;
}

std::string tick_label(double v)
{
    char text[32];
    // Ticks are reached by repeated addition, so the one at zero may hold a tiny remainder; it is
    // printed as a plain 0.
    std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-12 ? 0.0 : v);
    return text;
}

}  // namespace

int puncture_view::column(double rho) const
{
    const double t = (rho - left) / (right - left);
    // For a frame of columns 40 to 139 and a window from 0 to 2, rho = 1 gives 40 + 50 = 90. The
    // floor keeps values just left of the window out of the frame, where the cast alone would
    // round them onto its first column; rho = right lands one column past the frame.
    return frame_left + static_cast<int>(std::floor(t * (frame_right - frame_left + 1)));
}

int puncture_view::row(double z) const
{
    // Measured down from the top, since z grows upwards and rows grow downwards.
    const double t = (top - z) / (top - bottom);
    return frame_top + static_cast<int>(std::floor(t * (frame_bottom - frame_top + 1)));
}

puncture_view puncture_view_for(const puncture_plot& plot, int width, int height)
{
    const int s = scale_for(width, height);
    puncture_view v{};
    // Room for the numbers at the left and below, the title above.
    const bool labelled = width >= 120 && height >= 120;
    // Without labels one pixel is still left on each side, for the border drawn just outside the
    // frame.
    v.frame_left = labelled ? 40 * s : 1;
    v.frame_right = width - (labelled ? 28 * s : 2);
    v.frame_top = labelled ? 22 * s : 1;
    v.frame_bottom = height - (labelled ? 22 * s : 2);
    // A picture too small for its margins still gets a frame two pixels wide and high, so the
    // sizes divided by later stay positive.
    if (v.frame_right <= v.frame_left) v.frame_right = v.frame_left + 1;
    if (v.frame_bottom <= v.frame_top) v.frame_bottom = v.frame_top + 1;

    double lo_r = INFINITY, hi_r = -INFINITY, lo_z = INFINITY, hi_z = -INFINITY;
    auto take = [&](double rho, double z) {
        lo_r = std::min(lo_r, rho);
        hi_r = std::max(hi_r, rho);
        lo_z = std::min(lo_z, z);
        hi_z = std::max(hi_z, z);
    };
    for (const puncture_point& p : plot.b) take(p.rho, p.z);
    for (const puncture_point& p : plot.j) take(p.rho, p.z);
    const bool any = !plot.b.empty() || !plot.j.empty();
    for (int64_t k : plot.shells) {
        // A shell's core point at rho = k + 0.5 is kept in view even when there are crossings.
        // With none, the window takes in the outer half-disc as well: shell 2 alone gives rho from
        // 0 to 3 and z from -3 to 3.
        take(static_cast<double>(k) + 0.5, 0.0);
        if (!any) {
            take(0.0, -(static_cast<double>(k) + 1.0));
            take(static_cast<double>(k) + 1.0, static_cast<double>(k) + 1.0);
        }
    }
    // Nothing was taken, so the bounds are still the infinities they started from.
    if (!std::isfinite(lo_r)) {
        lo_r = 0.0;
        hi_r = 1.0;
        lo_z = -1.0;
        hi_z = 1.0;
    }
    // The 0.5 gives a single point a window: its extent is 0, but the margin is 0.03 on each side.
    // Without it the unit would be 0 and column and row would divide by zero.
    const double margin = 0.06 * std::max({hi_r - lo_r, hi_z - lo_z, 0.5});
    lo_r -= margin;
    hi_r += margin;
    lo_z -= margin;
    hi_z += margin;
    // One unit the same number of pixels both ways, the window centred.
    const double fw = v.frame_right - v.frame_left + 1, fh = v.frame_bottom - v.frame_top + 1;
    // The larger unit fits both extents. A 2 by 2 range in a frame of 200 by 100 pixels takes 0.02
    // a pixel, so the window becomes 4 wide and 2 high.
    const double unit = std::max((hi_r - lo_r) / fw, (hi_z - lo_z) / fh);
    const double mid_r = 0.5 * (lo_r + hi_r), mid_z = 0.5 * (lo_z + hi_z);
    v.left = mid_r - 0.5 * unit * fw;
    v.right = mid_r + 0.5 * unit * fw;
    v.bottom = mid_z - 0.5 * unit * fh;
    v.top = mid_z + 0.5 * unit * fh;
    return v;
}

std::vector<uint8_t> draw_puncture_plot(const puncture_plot& plot, int width, int height)
{
    canvas c{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3, 0)};
    const puncture_view v = puncture_view_for(plot, width, height);
    const int s = scale_for(width, height);
    const bool labelled = width >= 120 && height >= 120;
    auto inside = [&v](int x, int y) {
        return x >= v.frame_left && x <= v.frame_right && y >= v.frame_top && y <= v.frame_bottom;
    };
    auto plot_pixel = [&](int x, int y, const uint8_t* colour) {
        // Data is clipped to the frame, not just to the picture, so it cannot run into the
        // margins.
        if (inside(x, y)) c.set(x, y, colour);
    };

    // The axis rho = 0 and the plane z = 0, dim.
    const int axis = v.column(0.0), plane = v.row(0.0);
    for (int y = v.frame_top; y <= v.frame_bottom; ++y) plot_pixel(axis, y, dim);
    for (int x = v.frame_left; x <= v.frame_right; ++x) plot_pixel(x, plane, dim);

    // The spheres of whole radius that bound the shells, and the core points.
    const double unit = (v.right - v.left) / (v.frame_right - v.frame_left + 1);
    std::vector<int64_t> radii;
    for (int64_t k : plot.shells) {
        radii.push_back(k);
        radii.push_back(k + 1);
    }
    // std::unique drops only neighbouring equals, so the sort has to come first. Shells 1 and 2
    // give 1, 2, 2, 3 and then 1, 2, 3, and the shared sphere is drawn once.
    std::sort(radii.begin(), radii.end());
    radii.erase(std::unique(radii.begin(), radii.end()), radii.end());
    for (int64_t k : radii) {
        if (k <= 0) continue;
        const double r = static_cast<double>(k);
        // The half circle is about 3.14 r / unit pixels long, so 4 r / unit steps are each shorter
        // than a pixel and leave no gaps.
        const int steps = static_cast<int>(std::ceil(4.0 * r / unit)) + 8;
        for (int i = 0; i <= steps; ++i) {
            // The angle runs from -pi / 2 to pi / 2, the half of the circle where rho is not
            // negative.
            const double a = -0.5 * std::numbers::pi + std::numbers::pi * i / steps;
            plot_pixel(v.column(r * std::cos(a)), v.row(r * std::sin(a)), grey);
        }
    }
    for (int64_t k : plot.shells) {
        const int x = v.column(static_cast<double>(k) + 0.5), y = plane;
        for (int d = -3 * s; d <= 3 * s; ++d) {
            plot_pixel(x + d, y, grey);
            plot_pixel(x, y + d, grey);
        }
    }

    // The crossings, B's first and J's over them.
    const int half = s;
    for (const auto* set : {&plot.b, &plot.j}) {
        const uint8_t* colour = set == &plot.b ? puncture_b_rgb : puncture_j_rgb;
        for (const puncture_point& p : *set) {
            const int x = v.column(p.rho), y = v.row(p.z);
            // A square of 2 s + 1 pixels a side, 3 by 3 at scale 1, centred on the crossing.
            for (int dy = -half; dy <= half; ++dy) {
                for (int dx = -half; dx <= half; ++dx) plot_pixel(x + dx, y + dy, colour);
            }
        }
    }

    // The frame, its ticks and numbers, the labels and the title.
    for (int x = v.frame_left - 1; x <= v.frame_right + 1; ++x) {
        // The border lies one pixel outside the frame and so covers no data; it uses c.set because
        // plot_pixel would reject it.
        c.set(x, v.frame_top - 1, grey);
        c.set(x, v.frame_bottom + 1, grey);
    }
    for (int y = v.frame_top - 1; y <= v.frame_bottom + 1; ++y) {
        c.set(v.frame_left - 1, y, grey);
        c.set(v.frame_right + 1, y, grey);
    }
    if (!labelled) return c.rgb;
    // Both axes share one step, taken from the shorter span.
    const double step = tick_step(std::min(v.right - v.left, v.top - v.bottom));
    // Starts at the first multiple of the step inside the window: left = 0.7 with a step of 0.5
    // starts at 1.
    for (double t = std::ceil(v.left / step) * step; t <= v.right; t += step) {
        const int x = v.column(t);
        c.fill(x, v.frame_bottom + 2, x, v.frame_bottom + 1 + 4 * s, white);
        const std::string label = tick_label(t);
        c.text(x - text_width(label, s) / 2, v.frame_bottom + 3 + 5 * s, label, s, white);
    }
    for (double t = std::ceil(v.bottom / step) * step; t <= v.top; t += step) {
        const int y = v.row(t);
        c.fill(v.frame_left - 1 - 4 * s, y, v.frame_left - 2, y, white);
        const std::string label = tick_label(t);
        // Right-aligned to end clear of the tick, and raised by 3 s so that the middle of its 7
        // font rows meets the tick.
        c.text(v.frame_left - 6 * s - text_width(label, s), y - 3 * s, label, s, white);
    }
    c.text(v.frame_right + 4 * s, v.frame_bottom - 7 * s, "rho", s, white);
    c.text(v.frame_left - 4 * s, v.frame_top - 10 * s, "z", s, white);
    const std::string title = "phi = 0 (rho, z)   n = " + std::to_string(plot.n) + "   ";
    int x = v.frame_left + 12 * s;
    const int y = (v.frame_top - 7 * s) / 2;
    c.text(x, y, title, s, white);
    x += text_width(title, s) + 2 * s;
    for (const auto* key : {"B", "J"}) {
        const uint8_t* colour = key[0] == 'B' ? puncture_b_rgb : puncture_j_rgb;
        c.fill(x, y + s, x + 5 * s, y + 6 * s, colour);
        c.text(x + 8 * s, y, key, s, white);
        // The letter ends 13 s from the swatch's left edge, so a step of 20 s leaves a gap of 7 s
        // before the next swatch.
        x += 20 * s;
    }
    return c.rgb;
}
