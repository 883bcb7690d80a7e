#pragma once

// Child processes for the tests. run_tool runs a command-line program to its
// end and collects its exit status, standard output and standard error; a
// watchdog kills a child that outlives its time limit, so a hang fails the
// test at once instead of timing out CI. start_process starts a long-lived
// one (an X server, the viewer) whose output goes to a file, and wait_exit
// waits for it.
//
// Environment changes are "NAME=value" (sets NAME) or "NAME=" (removes NAME);
// the rest of the test's own environment is passed on.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

struct tool_result {
    bool exited = false;     // false: killed by a signal (a crash) or by the watchdog
    int exit_code = -1;      // valid when `exited`
    int signal = 0;          // the signal that ended it, when not `exited`
    bool timed_out = false;  // the watchdog ended it
    std::string out;
    std::string err;
};

tool_result run_tool(const std::string& binary, const std::vector<std::string>& args, double time_limit_seconds = 60.0,
                     const std::vector<std::string>& env_changes = {});

// The arguments joined by spaces, for failure messages.
std::string describe(const std::vector<std::string>& args);

// Starts argv[0] (looked up on PATH) with standard output and error going to
// `log`; its pid, or -1.
pid_t start_process(const std::vector<std::string>& argv, const std::vector<std::string>& env_changes,
                    const std::string& log);

// Waits up to `timeout` for the process to end: its exit status, 128 + the
// signal that killed it, or -1 while it still runs. `took`, when given, gets
// how long the wait was.
int wait_exit(pid_t pid, std::chrono::milliseconds timeout, std::chrono::milliseconds* took = nullptr);

// Runs `binary` under /bin/sh with `script` in charge of it: the script names
// the program as "$0" and its arguments as "$@", e.g.
// `ulimit -f 0; exec "$0" "$@"`.
tool_result run_in_shell(const std::string& script, const std::string& binary, const std::vector<std::string>& args,
                         double time_limit_seconds = 60.0);

// Starts `binary` with its standard output and error on the given descriptors
// (standard input stays the test's); its pid, or -1.
pid_t start_tool(const std::string& binary, const std::vector<std::string>& args, int out_fd, int err_fd);

// Whether an executable `program` is in one of PATH's folders.
bool on_path(const char* program);

}  // namespace test_support
