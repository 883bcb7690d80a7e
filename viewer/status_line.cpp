/*
 * Builds the one-line summary of the view from a view_status snapshot. status_line appends the
 * parts in a fixed order, and the helpers above it format numbers, join words with spaces and
 * describe the spin. It keeps no state between calls, so the text depends on its argument alone.
 */
#include "viewer/status_line.h"

#include <cmath>
#include <cstdio>

namespace {

// The pattern must consume exactly one double; snprintf cuts a result longer than 63 characters.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void add_word(std::string& words, bool on, const char* word)
{
    if (!on) return;
    if (!words.empty()) words += ' ';
    words += word;
}

// Gives the sign of each turning axis, not its rate: rates 0.5, 0 and -2 give "spin x+ z-".
std::string spin_part(const view_status& s)
{
    if (s.stopped) return "stopped";
    std::string spin;
    const float rates[3] = {s.x_spin, s.y_spin, s.z_spin};
    const char axes[3] = {'x', 'y', 'z'};
    for (int i = 0; i < 3; ++i) {
        if (rates[i] == 0.0f) continue;
        spin += spin.empty() ? "spin " : " ";
        spin += axes[i];
        spin += rates[i] > 0.0f ? '+' : '-';
    }
    return spin.empty() ? "no spin" : spin;
}

}  // namespace

std::string status_line(const view_status& s)
{
    const display_values& v = s.settings;
    std::string line = "gl_sp | rez " + std::to_string(v.rez);
    // With rez 11 and shell_distance 0 the radius is 10 * 10 / 11, shown as 9.09. The operands
    // become double first, so the division keeps its fraction, and a rez of 0 gives radius 0
    // instead of dividing by zero.
    if (v.render_shell) {
        // The one drawn shell's radius, as the frame computes it.
        const double radius =
            v.rez != 0 ? 10.0 * (double(v.rez) - 1.0 + double(v.shell_distance)) / double(v.rez) : 0.0;
        line += " | shell r=" + format("%.3g", radius);
    } else {
        line += " | all shells";
    }
    line += " | n " + std::to_string(v.n);
    line += " | chain " + std::to_string(chain_length(v.follow, v.follow_boost));
    if (v.follow_boost) line += " (boost)";

    std::string drawn;
    add_word(drawn, v.render_b, "B");
    add_word(drawn, v.render_j, "J");
    add_word(drawn, v.render_jxb, "JxB");
    add_word(drawn, v.render_basis, "basis");
    add_word(drawn, v.render_axes, "axes");
    add_word(drawn, v.follow_b, v.field_lines ? "B-lines" : "B-chains");
    add_word(drawn, v.follow_j, v.field_lines ? "J-lines" : "J-chains");
    add_word(drawn, v.render_half, "upper-half");
    add_word(drawn, v.normalize, "normalised");
    add_word(drawn, v.reverse, "reversed");
    add_word(drawn, v.color_by_magnitude, "colour-by-magnitude");
    line += " | " + (drawn.empty() ? std::string("nothing drawn") : drawn);

    line += " | " + spin_part(s);
    // An infinite or NaN rate is shown as 0 fps.
    if (!s.stopped) line += " | " + format("%.0f fps", std::isfinite(s.frames_per_second) ? s.frames_per_second : 0.0);
    // A long frame: the share of its grid computed, then its drawing.
    if (s.frame_progress >= 0.0 && !s.stopped) {
        // Rounding down keeps an unfinished grid from reading 100%: a share of 0.996 shows 99%,
        // and 1.0 switches to the drawing text.
        line += s.frame_progress < 1.0 ? " | frame " + format("%.0f%%", std::floor(100.0 * s.frame_progress))
                                       : std::string(" | drawing the frame");
    }
    return line;
}
