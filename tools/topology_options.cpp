/*
 * Turns the argument list of gl_sp_topology into a topology_options and holds the usage text. One
 * pass from left to right sorts the words into flags, setting words and options that take a value.
 * Numeric values go through parse_finite_number and then a range test, and seeds through
 * parse_seed. The first bad word ends the pass with its message in `error`, so after a failure the
 * options hold what was read before it.
 */
#include "tools/topology_options.h"

#include "tools/number_words.h"

#include <cstring>

namespace {

std::string quoted(const char* text) { return quoted_word(text); }

// Reads a whole number from `low` to `high`, both included, written in plain digits. `value` is
// set only on success. The parser's own message is dropped because the caller words one that names
// its option.
bool whole_in(const char* text, long low, long high, long& value)
{
    double v = 0.0;
    std::string ignored;
    if (!parse_finite_number(text, v, ignored)) return false;
    // The range first: a value beyond what a long holds must not reach the cast.
    if (v < static_cast<double>(low) || v > static_cast<double>(high)) return false;
    // The cast cuts towards zero, so 2.5 becomes 2, differs from 2.5 and is refused.
    if (v != static_cast<double>(static_cast<long>(v))) return false;
    // 2.0 gets this far, since its value is whole, and is refused here for its point.
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;  // digits only: no 1e1, no +3
    }
    value = static_cast<long>(v);
    return true;
}

}  // namespace

const char* topology_usage()
{
    return "usage: gl_sp_topology [NAME=VALUE ...] [--seed X,Y,Z ...] [--closing N] [--tolerance T] [--threads N] "
           "[--puncture] [--json]\n"
           "The frame's traced lines (with field_lines=1), J seeds on the tori where J lines close after at most N\n"
           "turns (--closing N, 1 to 10) and the B and J lines through each --seed (as follow_b and follow_j say):\n"
           "for each line closed or open, its length and its turns about the z axis and about its shell's core\n"
           "circle; the Gauss linking number of every pair of closed lines; per shell the helicity 2 * integral of\n"
           "A . B. --puncture prints where the lines cross the half-plane phi = 0, as (rho, z), instead.\n"
           "Lengths are in the model's unit; seeds within distance 1000 of the origin.";
}

// --help does not end the pass, so a bad option after it still fails. When --closing, --threads or
// --tolerance is repeated the last value stands, while seeds add up.
bool parse_topology_args(int argc, char** argv, topology_options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            options.help = true;
            continue;
        }
        if (std::strcmp(word, "--json") == 0) {
            options.json = true;
            continue;
        }
        if (std::strcmp(word, "--puncture") == 0) {
            options.puncture = true;
            continue;
        }
        if (std::strncmp(word, "--", 2) != 0) {
            // The pointer from argv is kept, not a copy, so argv must outlive the options. A word
            // with a single dash, such as -x, also lands here.
            options.setting_words.push_back(argv[i]);
            continue;
        }
        const bool known = std::strcmp(word, "--seed") == 0 || std::strcmp(word, "--closing") == 0 ||
                           std::strcmp(word, "--tolerance") == 0 || std::strcmp(word, "--threads") == 0;
        // Tested before the value is looked for, so an unknown option in last place is reported as
        // unknown and not as lacking a value.
        if (!known) {
            error = "bad argument " + quoted(word) + ": unknown option (see --help)";
            return false;
        }
        if (i + 1 >= argc) {
            error = "bad argument " + quoted(word) + ": needs a value";
            return false;
        }
        // The next word is taken whatever it looks like, which lets a seed start with a minus
        // sign. In `--closing --json` the second word is therefore the value, and it is refused as
        // a number.
        const char* value = argv[++i];
        if (std::strcmp(word, "--seed") == 0) {
            vec3d p{};
            if (!parse_seed(value, p, error)) return false;
            options.seeds.push_back(p);
        } else if (std::strcmp(word, "--closing") == 0) {
            long turns = 0;
            if (!whole_in(value, 1, 10, turns)) {
                error = "bad argument " + quoted(value) + ": --closing takes a whole number of turns from 1 to 10";
                return false;
            }
            options.closing_turns = static_cast<int>(turns);
        } else if (std::strcmp(word, "--threads") == 0) {
            long threads = 0;
            if (!whole_in(value, 1, 1024, threads)) {
                error = "bad argument " + quoted(value) + ": --threads takes a whole number from 1 to 1024";
                return false;
            }
            // Zero is out of range above, so 0 in `threads` still means that the option was not
            // given.
            options.threads = static_cast<unsigned>(threads);
        } else {
            double t = 0.0;
            std::string why;
            if (!parse_finite_number(value, t, why) || !(t >= 1e-14 && t <= 1e-4)) {
                error = "bad argument " + quoted(value) + ": --tolerance takes an error bound from 1e-14 to 1e-4";
                return false;
            }
            options.tolerance = t;
        }
    }
    return true;
}
