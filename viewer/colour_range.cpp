/*
 * Shows the stored colour limits as editable text and hands edited text back as setting words,
 * leaving all checks to the settings parser.
 */
#include "viewer/colour_range.h"

#include "render/settings/display_settings.h"
#include "render/settings/settings_args.h"

#include <charconv>

namespace {

std::string end_text(double value)
{
    // The negated test also catches NaN, which fails every comparison, so NaN gives empty text
    // just as 0 and negative values do.
    if (!(value > 0.0)) return {};
    char buffer[64];
    // to_chars adds no terminating null, so the string's end comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<std::string> colour_range_texts()
{
    const display_values values = read_display_values();
    return {end_text(values.color_min), end_text(values.color_max)};
}

bool apply_colour_range(const std::string& low, const std::string& high, std::string& error)
{
    const std::string low_text = trimmed(low), high_text = trimmed(high);
    // A blank field becomes an explicit 0: low "  " with high " 2.5" gives color_min=0 and
    // color_max=2.5.
    std::string words[2] = {"color_min=" + (low_text.empty() ? std::string("0") : low_text),
                            "color_max=" + (high_text.empty() ? std::string("0") : high_text)};
    // The high end first: with both set, the parser names the low end's word
    // when the two are the wrong way round.
    char* argv[2] = {words[1].data(), words[0].data()};
    return apply_setting_words(2, argv, error);
}
