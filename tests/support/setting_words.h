#pragma once

// Puts the display settings at their start values and then applies NAME=VALUE
// words, as the tools' command lines do; a bad word fails the test.

#include "render/settings/display_settings.h"
#include "render/settings/settings_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_support {

inline void use_words(const std::vector<std::string>& ws)
{
    reset_display_settings();
    std::vector<char*> words;
    for (const std::string& w : ws) words.push_back(const_cast<char*>(w.c_str()));
    std::string error;
    ASSERT_TRUE(apply_setting_words(static_cast<int>(words.size()), words.data(), error)) << error;
}

}  // namespace test_support
