/*
 * Turns command-line words into numbers and points, and builds the one-line message for a word it
 * refuses. A seed passes through the point reader, which splits it at its commas and hands the
 * parts to the number reader, and then through the domain check. The results go into the caller's
 * variables after the checks have passed, so a refused word leaves them as they were.
 */
#include "tools/number_words.h"

#include "render/field/probe.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string quoted(const std::string& text) { return quoted_word(text); }

}  // namespace

std::string quoted_word(const std::string& text)
{
    std::string out = "'";
    for (const char ch : text) {
        // Compared as unsigned, since a byte of 0x80 or more can be negative as a plain char and
        // would pass for a control character. Such bytes are copied as they are.
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += ch;
        }
    }
    return out + "'";
}

bool parse_finite_number(const char* word, double& value, std::string& error)
{
    const std::string text(word);
    // strtod skips leading white space by itself, so ' 5' has to be caught here. The empty test
    // comes first because front() needs a character.
    const bool blank_edge = text.empty() || std::strchr(" \t\n\v\f\r", text.front()) != nullptr;
    char* end = nullptr;
    const double v = blank_edge ? 0.0 : std::strtod(word, &end);
    if (blank_edge || end == word || *end != '\0') {
        error = "bad argument " + quoted(text) + ": not a number";
        return false;
    }
    if (!std::isfinite(v)) {
        error = "bad argument " + quoted(text) + ": not a finite number";
        return false;
    }
    value = v;
    return true;
}

bool parse_point_triple(const char* word, vec3d& point, std::string& error)
{
    const std::string text(word);
    double c[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', start);
        // The first two parts must end at a comma and the third must not: '1,2' is refused at i =
        // 1 and '1,2,3,4' at i = 2.
        if ((i < 2) != (comma != std::string::npos)) {
            error = "bad argument " + quoted(text) + ": not a point: expected X,Y,Z";
            return false;
        }
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::string why;
        if (!parse_finite_number(part.c_str(), c[i], why)) {
            error = "bad argument " + quoted(text) + ": not a point: " + why;
            return false;
        }
        start = comma + 1;
    }
    point = {c[0], c[1], c[2]};
    return true;
}

bool check_domain(const vec3d& p, const std::string& what, std::string& error)
{
    if (inside_probe_domain(p)) return true;
    error = what + " (" + shortest_number(p.x) + ", " + shortest_number(p.y) + ", " + shortest_number(p.z) +
            ") is outside the model's domain: its distance from the origin must be at most " +
            shortest_number(probe_domain_radius);
    return false;
}

bool parse_seed(const char* word, vec3d& seed, std::string& error)
{
    vec3d p{};
    if (!parse_point_triple(word, p, error)) return false;
    // A seed is a word of the command line: refused in the programs' one
    // wording for a bad argument.
    std::string why;
    if (!check_domain(p, "the point", why)) {
        error = "bad argument " + quoted(word) + ": " + why;
        return false;
    }
    seed = p;
    return true;
}
