#pragma once

// Runs a command-line tool as a child process and collects its exit status,
// standard output and standard error. A watchdog kills a child that outlives
// its time limit, so a hang fails the test at once instead of timing out CI.

#include <string>
#include <vector>

struct tool_result {
    bool exited = false;     // false: killed by a signal (a crash) or by the watchdog
    int exit_code = -1;      // valid when `exited`
    int signal = 0;          // the signal that ended it, when not `exited`
    bool timed_out = false;  // the watchdog ended it
    std::string out;
    std::string err;
};

tool_result run_tool(const std::string& binary, const std::vector<std::string>& args,
                     double time_limit_seconds = 60.0);

// The arguments joined by spaces, for failure messages.
std::string describe(const std::vector<std::string>& args);
