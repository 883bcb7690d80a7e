// gl_sp_probe: what the model gives at points: their coordinates, psi, and B,
// J and J x B in spherical and Cartesian components and magnitude, from the
// exact field in double precision (render/field/probe.h).
//
//   gl_sp_probe [NAME=VALUE ...] X Y Z [X Y Z ...] [--json]
//
// The setting words are the tools' (the model parameter n is the one that
// matters here). Each point is three numbers; the points must lie within
// distance 1000 of the origin. The text is a table per point; with --json one
// JSON object per point, one per line.
//
// A bad argument (a word that is not a number, NaN or infinity, a count of
// numbers that is not a multiple of three, a point outside the domain, a bad
// setting word or option) prints one line naming it and exits 2, printing
// nothing else. When standard output cannot take the text it prints one line
// saying so and exits 1.

#include "render/field/probe.h"
#include "render/settings/display_settings.h"
#include "render/settings/settings_args.h"
#include "tools/number_words.h"
#include "render/field/probe_text.h"
#include "tools/standard_output.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void usage(FILE* out)
{
    std::fprintf(out,
                 "usage: gl_sp_probe [NAME=VALUE ...] X Y Z [X Y Z ...] [--json]\n"
                 "Points within distance %g of the origin. Units: %s.\n",
                 probe_domain_radius, probe_units_line(read_setting(setting::n)).c_str());
}

int bad(const std::string& message)
{
    std::fprintf(stderr, "gl_sp_probe: %s\n", message.c_str());
    return 2;
}

bool write(const std::string& text, standard_output& output)
{
    if (output.failed()) return false;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        output.note_failure();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    standard_output output("gl_sp_probe");
    bool json = false;
    std::vector<char*> words;
    std::vector<const char*> numbers;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--json") == 0) {
            json = true;
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            usage(stdout);
            return output.finish(0);
        } else if (std::strncmp(a, "--", 2) == 0) {
            return bad("bad argument " + quoted_word(a) + ": unknown option (see --help)");
        } else if (std::strchr(a, '=') != nullptr) {
            words.push_back(argv[i]);
        } else {
            numbers.push_back(a);
        }
    }
    std::string error;
    if (!apply_setting_words(static_cast<int>(words.size()), words.data(), error)) return bad(error);
    std::vector<double> values;
    for (const char* word : numbers) {
        double v = 0.0;
        if (!parse_finite_number(word, v, error)) return bad(error);
        values.push_back(v);
    }
    if (values.empty()) return bad("no point given: expected X Y Z");
    if (values.size() % 3 != 0) {
        return bad("expected points as X Y Z: got " + std::to_string(values.size()) + " numbers, not a multiple of 3");
    }
    std::vector<vec3d> points;
    for (size_t i = 0; i < values.size(); i += 3) {
        const vec3d p{values[i], values[i + 1], values[i + 2]};
        if (!check_domain(p, "point " + std::to_string(i / 3 + 1), error)) return bad(error);
        points.push_back(p);
    }

    const int32_t n = read_setting(setting::n);
    if (!json) write(probe_units_line(n) + "\n", output);
    for (size_t i = 0; i < points.size(); ++i) {
        const field_probe p = probe_field(n, points[i]);
        write(json ? probe_json(p, n) + "\n" : probe_table(p, static_cast<int>(i) + 1), output);
    }
    return output.finish(0);
}
