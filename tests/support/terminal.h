#pragma once

// A pseudo-terminal for the tests: a program given `terminal` as a descriptor
// sees a real terminal (isatty is true), and what it writes there the test
// reads from `reader`.

#include <string>

namespace test_support {

struct pseudo_terminal {
    pseudo_terminal();
    ~pseudo_terminal();
    pseudo_terminal(const pseudo_terminal&) = delete;
    pseudo_terminal& operator=(const pseudo_terminal&) = delete;

    bool ok() const { return reader >= 0 && terminal >= 0; }
    // Appends what arrives within `seconds` to `text`; false once the
    // terminal side is closed everywhere.
    bool read_some(std::string& text, double seconds);

    int reader = -1;
    int terminal = -1;
};

}  // namespace test_support
