#include "viewer/status_line.h"

#include "render/settings/sampling_grid.h"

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

void add_word(std::string& words, bool on, const std::string& word)
{
    if (!on || word.empty()) return;
    if (!words.empty()) words += ' ';
    words += word;
}

// A switch's word; a chain's ("B-chains") names the field lines that replace
// the chains while field_lines is on.
std::string shown_word(const char* word, bool field_lines)
{
    std::string w = word;
    const std::string chains = "-chains";
    if (field_lines && w.size() > chains.size() && w.ends_with(chains))
        w.replace(w.size() - chains.size(), chains.size(), "-lines");
    return w;
}

std::string spin_part(const view_status& s)
{
    if (s.stopped) return "stopped - View > Resume Drawing";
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
    if (v.render_shell) {
        // The one drawn shell's radius, as the frame computes it.
        const double radius =
            v.rez != 0 ? sampling_grid::shell_radius(v.rez, int64_t{v.rez} - 1 + v.shell_distance) : 0.0;
        line += " | shell r=" + format("%.3g", radius);
    } else {
        line += " | all shells";
    }
    line += " | n " + std::to_string(v.n);
    line += " | chain " + std::to_string(chain_length(v.follow, v.follow_boost));
    if (v.follow_boost) line += " (boost)";

    std::string drawn;
    // Each switch that is on, by its word in the settings list, in its order.
#define GL_SP_NO_WORD(...)
#define GL_SP_SWITCH_WORD(name, initial, shown, meaning) add_word(drawn, v.name, shown_word(shown, v.field_lines));
    GL_SP_DISPLAY_SETTINGS(GL_SP_NO_WORD, GL_SP_SWITCH_WORD)
#undef GL_SP_NO_WORD
#undef GL_SP_SWITCH_WORD
    line += " | " + (drawn.empty() ? std::string("nothing drawn") : drawn);

    line += " | " + spin_part(s);
    if (!s.stopped) line += " | " + format("%.0f fps", std::isfinite(s.frames_per_second) ? s.frames_per_second : 0.0);
    // A long frame: the share of its grid computed, then its drawing.
    if (s.frame_progress >= 0.0 && !s.stopped) {
        line += s.frame_progress < 1.0 ? " | frame " + format("%.0f%%", std::floor(100.0 * s.frame_progress))
                                       : std::string(" | drawing the frame");
    }
    return line;
}
