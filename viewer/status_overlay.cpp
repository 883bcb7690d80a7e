/*
 * Turns a status text into a wrapped block placed over the scene. The model's centre is first
 * projected to a drawable pixel; the layout step then wraps the text, puts the block at the lower
 * left and moves it to the top if that pixel would be covered. The area left for other overlays
 * and the drawing both work from the finished layout. Nothing is kept between calls, so a change
 * of text, area or centre needs a new layout.
 */
#include "viewer/status_overlay.h"

#include "render/colour/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float margin = 6.0f;
constexpr float padding = 5.0f;
// Room kept around the model's centre.
constexpr float centre_clearance = 12.0f;

// The point rotated as glRotatef(angle, axis) rotates it.
void rotate(double& a, double& b, double degrees)
{
    // A positive angle takes a towards b: (1, 0) at 90 degrees becomes (0, 1). Both results are
    // computed before either is stored, because each needs both old values.
    const double t = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    const double na = c * a - s * b;
    const double nb = s * a + c * b;
    a = na;
    b = nb;
}

std::vector<std::string> split_words(const std::string& line)
{
    // Runs of blanks give no empty words, since a word is kept only when end > start.
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
        const size_t at = line.find(' ', start);
        const size_t end = at == std::string::npos ? line.size() : at;
        if (end > start) words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

}  // namespace

void model_centre_pixel(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement,
                        const scene_box& box, int32_t width, int32_t height, float& x, float& y)
{
    double v[3] = {0.0, 0.0, 0.0};
    if (!placement.centre_model) v[0] = v[1] = v[2] = -6.0;
    // The model-view matrix is Rx Ry Rz T: the point meets Rz first.
    rotate(v[0], v[1], z_angle);  // about z: x, y
    // The pair is (z, x), not (x, z): a positive turn about y takes z towards x, and swapping them
    // would reverse it.
    rotate(v[2], v[0], y_angle);  // about y: z, x
    rotate(v[1], v[2], x_angle);  // about x: y, z
    // Maps -half_width..half_width to 0..width. With half_width 10 and width 800, v[0] = -5 lands
    // at pixel 200. Depth has no part in it.
    x = static_cast<float>((v[0] / box.half_width + 1.0) * 0.5 * width);
    y = static_cast<float>((v[1] / box.half_height + 1.0) * 0.5 * height);
}

status_layout lay_out_status(const std::string& line, const overlay_area& given, float centre_x, float centre_y)
{
    const overlay_area a = resolved(given);
    status_layout l;
    l.text_size = std::min(a.width, a.height) >= 560 ? 14.0f : 12.0f;
    const float size = l.text_size;
    // Margin and padding go off both sides: a width of 300 leaves 278. In a very narrow area this
    // is 0, and each word gets a line of its own.
    const float room = std::max(0.0f, static_cast<float>(a.width) - 2.0f * (margin + padding));
    // Greedy: as many words on a line as fit, a line never starting or
    // ending with the parts' separator.
    std::string current;
    auto finish = [&] {
        if (current.ends_with(" |")) current.resize(current.size() - 2);
        if (!current.empty()) l.lines.push_back(current);
        current.clear();
    };
    for (const std::string& word : split_words(line)) {
        if (current.empty() && word == "|") continue;
        const std::string joined = current.empty() ? word : current + " " + word;
        // A word too wide by itself is still placed, as the test needs a non-empty line, so the
        // block can be wider than the room. A separator that does not fit is dropped: the line
        // break stands for it.
        if (!current.empty() && stroke_text_size(joined.c_str(), size).width > room) {
            finish();
            if (word != "|") current = word;
        } else {
            current = joined;
        }
    }
    // The last line is still in `current`. An empty text leaves no lines at all.
    finish();
    float widest = 0.0f;
    for (const std::string& t : l.lines) widest = std::max(widest, stroke_text_size(t.c_str(), size).width);
    const float height = stroke_line_height(size) * static_cast<float>(l.lines.size()) + 2.0f * padding;
    l.left = static_cast<float>(a.left) + margin;
    l.right = l.left + widest + 2.0f * padding;
    l.bottom = static_cast<float>(a.bottom) + margin;
    l.top = l.bottom + height;
    const bool covers = centre_x >= l.left - centre_clearance && centre_x <= l.right + centre_clearance &&
                        centre_y >= l.bottom - centre_clearance && centre_y <= l.top + centre_clearance;
    if (covers) {
        l.top = static_cast<float>(a.bottom + a.height) - margin;
        l.bottom = l.top - height;
    }
    return l;
}

overlay_area area_clear_of(const overlay_area& given, const status_layout& l)
{
    overlay_area a = resolved(given);
    const float middle = static_cast<float>(a.bottom) + 0.5f * static_cast<float>(a.height);
    // A bottom edge above the middle marks a block at the top. For an area from 0 to 600 with the
    // block's bottom at 544, the height left is 544.
    if (l.bottom <= middle) return a;
    a.height = std::max(0, static_cast<int32_t>(std::floor(l.bottom)) - a.bottom);
    return a;
}

void draw_status(const status_layout& l, const overlay_area& area)
{
    static const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    begin_overlay(area);
    draw_backdrop(l.left, l.bottom, l.right, l.top);
    const float line = stroke_line_height(l.text_size);
    // This comes to top - padding - text_size: with top 100 and size 12, y starts at 83, and the
    // spare line height falls below the text.
    float y = l.top - padding - line + (line - l.text_size);
    for (const std::string& t : l.lines) {
        draw_stroke_text(t.c_str(), l.left + padding, y, l.text_size, white);
        y -= line;
    }
    end_overlay();
}
