/*
 * Turns NAME=VALUE words into changes of the display settings and builds the help text that lists
 * them. Applying words runs in two passes: the first parses each word, real-valued names by one
 * parser and the rest by the other, and collects the results; the second stores them. Between the
 * two the colour range is checked as a whole. A bad word or range therefore leaves every setting
 * as it was, with one line in the error string.
 */
#include "render/settings/settings_args.h"

#include "render/settings/bad_argument.h"
#include "render/settings/display_settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

enum class integer_text { good, not_integer, out_of_range };

// A decimal integer with an optional sign and nothing else around it; one of
// more digits than any 64-bit value holds is out of range, not a non-integer.
integer_text parse_integer(const char* text, long long& value)
{
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return integer_text::not_integer;
    // strtoll alone would skip leading blanks and stop quietly at the first stray character, so
    // the digits are checked beforehand: "12a", " 12" and a lone sign are all refused.
    for (const char* q = p; *q; ++q) {
        if (*q < '0' || *q > '9') return integer_text::not_integer;
    }
    // strtoll does not clear errno on success, so an ERANGE left by an earlier call would be taken
    // for this number's.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    if (errno == ERANGE) return integer_text::out_of_range;
    return errno == 0 && end && *end == '\0' ? integer_text::good : integer_text::not_integer;
}

}  // namespace

bool parse_real_setting_word(const char* word, std::string& name_out, double& value_out, std::string& error)
{
    const char* eq = std::strchr(word, '=');
    if (!eq) {
        error = bad_argument(word, "expected NAME=VALUE");
        return false;
    }
    const std::string name(word, eq - word);
    if (!find_real_setting(name.c_str())) {
        error = bad_argument(word, "unknown setting '" + name + "'");
        return false;
    }
    const char* text = eq + 1;
    char* end = nullptr;
    errno = 0;
    // An empty value skips strtod and leaves end null; the plain test below then refuses it.
    const double value = *text ? std::strtod(text, &end) : 0.0;
    // A plain decimal number: no hexadecimal, infinity or "nan" words, and
    // nothing after it.
    const bool plain = *text && std::strpbrk(text, "xXiInN") == nullptr && end && *end == '\0';
    // A value such as 1e400 is plain text to its end but overflows, so it is refused here instead
    // of being stored as infinity.
    if (!plain || errno == ERANGE || !std::isfinite(value) || value < 0.0) {
        error = bad_argument(word, "a colour range end takes a positive number, or 0 for the range of what is drawn");
        return false;
    }
    name_out = name;
    value_out = value;
    return true;
}

bool parse_setting_word(const char* word, std::string& name_out, long long& value_out, std::string& error)
{
    const char* eq = std::strchr(word, '=');
    if (!eq) {
        error = bad_argument(word, "expected NAME=VALUE");
        return false;
    }
    const std::string name(word, eq - word);
    const setting_ref* setting = find_setting(name.c_str());
    if (!setting) {
        error = bad_argument(word, "unknown setting '" + name + "'");
        return false;
    }
    long long value = 0;
    const integer_text parsed = parse_integer(eq + 1, value);
    if (parsed == integer_text::not_integer) {
        error = bad_argument(word, "value is not an integer");
        return false;
    }
    // Tested before the general range error, so that a switch given a number too long for 64 bits
    // is told to take 0 or 1, as it is for a 2.
    if (setting->flag && parsed == integer_text::out_of_range) {
        error = "bad argument '" + std::string(word) + "': a switch takes 0 or 1";
        return false;
    }
    if (parsed == integer_text::out_of_range) {
        error = "bad argument '" + std::string(word) + "': value is outside the 32-bit range";
        return false;
    }
    if (setting->flag) {
        if (value != 0 && value != 1) {
            error = bad_argument(word, "a switch takes 0 or 1");
            return false;
        }
    } else if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        // 3000000000 fits a long long but not an int32_t, so it passes parse_integer and is
        // stopped here.
        error = bad_argument(word, "value is outside the 32-bit range");
        return false;
    }
    // The outputs are written only on success; a refused word leaves the caller's name and value
    // untouched.
    name_out = name;
    value_out = value;
    return true;
}

const std::string& setting_words_help()
{
    static const std::string text = [] {
        std::string t = "settings (NAME=VALUE): counts take any 32-bit integer, switches 0 or 1\n";
        auto add = [&t](const char* name, long long start, const char* kind, const char* meaning) {
            std::string line = std::string("  ") + name + "=" + std::to_string(start);
            // Pads to column 24 so that the kinds line up, but keeps at least one space: an entry
            // of 30 characters grows to 31.
            line.resize(std::max<size_t>(line.size() + 1, 24), ' ');
            t += line + kind + meaning + "\n";
        };
#define GL_SP_HELP_COUNT(name, initial, meaning) add(#name, initial, "count   ", meaning);
#define GL_SP_HELP_FLAG(name, initial, shown, meaning) add(#name, (initial) ? 1 : 0, "switch  ", meaning);
        GL_SP_DISPLAY_SETTINGS(GL_SP_HELP_COUNT, GL_SP_HELP_FLAG)
#undef GL_SP_HELP_COUNT
#undef GL_SP_HELP_FLAG
        auto add_real = [&t](const char* name, const char* meaning) {
            // The start value is printed as a fixed 0; the list's initial value is not passed in
            // here.
            std::string line = std::string("  ") + name + "=0";
            line.resize(std::max<size_t>(line.size() + 1, 24), ' ');
            t += line + "number  " + meaning + "\n";
        };
#define GL_SP_HELP_REAL(name, initial, meaning) add_real(#name, meaning);
        GL_SP_REAL_SETTINGS(GL_SP_HELP_REAL)
#undef GL_SP_HELP_REAL
        return t;
    }();
    return text;
}

bool apply_setting_words(int count, char* const* words, std::string& error)
{
    struct assignment {
        const setting_ref* setting;
        long long value;
    };
    struct real_assignment {
        const real_setting_ref* setting;
        double value;
    };
    std::vector<assignment> parsed;
    std::vector<real_assignment> reals;
    // The ends start from the stored settings, so a word that sets only one is checked against the
    // other as it stands: with color_max at 3, color_min=5 is refused.
    double low = setting::color_min.load(std::memory_order_relaxed);
    double high = setting::color_max.load(std::memory_order_relaxed);
    const char* range_word = nullptr;  // the last word that set an end
    for (int i = 0; i < count; ++i) {
        std::string name;
        const char* eq = std::strchr(words[i], '=');
        // Real names must be caught first, since parse_setting_word would call them unknown. A
        // word without '=' falls through to it and gets its error there.
        if (eq && find_real_setting(std::string(words[i], eq - words[i]).c_str())) {
            double value = 0.0;
            if (!parse_real_setting_word(words[i], name, value, error)) return false;
            // Any real setting other than color_min moves the high end below. When a name is
            // repeated the last word wins, in this check and in the stores alike.
            const real_setting_ref* real = find_real_setting(name.c_str());
            reals.push_back({real, value});
            (real->value == &setting::color_min ? low : high) = value;
            range_word = words[i];
            continue;
        }
        long long value = 0;
        if (!parse_setting_word(words[i], name, value, error)) return false;
        parsed.push_back({find_setting(name.c_str()), value});
    }
    // An end of 0 is left to what is drawn, so only two positive ends are compared; equal ends are
    // refused too. Without a range word the stored pair is not checked.
    if (range_word && low > 0.0 && high > 0.0 && !(low < high)) {
        error =
            bad_argument(range_word, "the colour range's low end (color_min) must be below its high end (color_max)");
        return false;
    }
    // Nothing can fail from here on. Each store bumps the change count by itself, so several words
    // count as several changes.
    for (const real_assignment& a : reals) set_real(*a.setting->value, a.value);
    for (const assignment& a : parsed) {
        if (a.setting->flag) {
            set_setting(*a.setting->flag, a.value != 0);
        } else {
            // The cast loses nothing, as parse_setting_word has already held the value to the
            // 32-bit range.
            set_count(*a.setting->count, static_cast<int32_t>(a.value));
        }
    }
    return true;
}
