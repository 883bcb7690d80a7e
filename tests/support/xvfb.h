#pragma once

// An Xvfb of the test's own, on the first free display number from the one
// asked for, stopped when this goes out of scope.

#include <sys/types.h>

#include <string>

namespace test_support {

class xvfb_server {
public:
    xvfb_server() = default;
    xvfb_server(const xvfb_server&) = delete;
    xvfb_server& operator=(const xvfb_server&) = delete;
    ~xvfb_server();

    // Tries display numbers first_display, first_display + 1, ... (50 of
    // them) until a server accepts a client; the server's output goes to
    // `log`. False if none came up.
    bool start(int first_display, const std::string& log = "/dev/null");

    // ":N", valid after a successful start.
    const std::string& display_name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace test_support
