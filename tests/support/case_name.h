#pragma once

// Readable names for parameterized tests, from a case's `what` text: every
// character that may not stand in a test name becomes '_'.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace test_support {

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

}  // namespace test_support
