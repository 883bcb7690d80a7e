/*
 * Starts child processes with posix_spawn from argument and environment arrays built beforehand.
 * run_tool looks after its child to the end: it drains both pipes under one deadline, kills on
 * overrun and reaps; run_in_shell goes through it. start_process and start_tool return at once
 * with a pid that the caller must have reaped, for which wait_exit serves.
 */
#include "tests/support/process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {

namespace {

// The test's environment with `changes` applied, and the pointer array
// posix_spawn wants over it (valid while this lives).
class child_environment {
public:
    // Each change must be non-empty and contain '='. Without one, npos + 1 wraps to 0, the empty
    // prefix matches, and every inherited entry counts as replaced.
    explicit child_environment(const std::vector<std::string>& changes)
    {
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const std::string& change : changes) {
                // The compared name includes the '=', so "PATH=/x" compares five characters and
                // replaces PATH but leaves a variable such as PATH_EXTRA alone.
                const size_t name_end = change.find('=') + 1;
                if (entry.compare(0, name_end, change, 0, name_end) == 0) replaced = true;
            }
            if (!replaced) entries_.push_back(entry);
        }
        for (const std::string& change : changes) {
            if (change.back() != '=') entries_.push_back(change);  // "NAME=" removes NAME
        }
        // Pointers are taken only once `entries_` is complete, because a later push_back could
        // move the strings and leave them dangling.
        for (std::string& e : entries_) pointers_.push_back(e.data());
        pointers_.push_back(nullptr);
    }
    char** envp() { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

// The result borrows the characters of `argv`, so those strings must stay alive and unchanged
// until the spawn call returns. The closing null marks the end for posix_spawn.
std::vector<char*> argument_vector(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

}  // namespace

tool_result run_tool(const std::string& binary, const std::vector<std::string>& args, double time_limit_seconds,
                     const std::vector<std::string>& env_changes)
{
    tool_result result;
    int out_pipe[2];
    int err_pipe[2];
    // O_CLOEXEC keeps the original pipe ends out of the child; the copies that dup2 puts on
    // descriptors 1 and 2 do not carry the flag and stay open.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) return result;
    if (pipe2(err_pipe, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    std::vector<std::string> words{binary};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv = argument_vector(words);
    child_environment env(env_changes);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), env.envp());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write ends, or the reads below would never see end of file and
    // each run would last until the deadline.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (spawned != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        result.err = "cannot start " + binary + ": " + std::strerror(spawned);
        return result;
    }

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(time_limit_seconds));
    // Both pipes are watched together, since a child blocked on a full stderr pipe would never
    // finish its stdout.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_pipes = 2;
    // Ends on end of file from both pipes, not on the child's exit, so a grandchild that inherited
    // them keeps the loop going.
    while (open_pipes > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Less than a millisecond left truncates to 0 and counts as expired. This also keeps a
        // negative timeout, which means wait forever, away from poll.
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // An interrupted poll starts over with the remaining time worked out afresh.
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A hang-up is read as well, because data may still be in the pipe; only a read of 0
            // or an error closes it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, static_cast<size_t>(got));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, and the cleanup after the loop uses the same
                // mark to avoid closing twice.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    for (pollfd& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // After a timeout `exited` stays false even if the child got to its exit before the kill;
    // `signal` is set only if a signal really ended it.
    if (!result.timed_out && WIFEXITED(status)) {
        result.exited = true;
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

std::string describe(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args) {
        if (!text.empty()) text += ' ';
        // A 100-character argument shows as its first 60 characters and "...(100 chars)"; one of
        // exactly 60 is shown whole.
        text += a.size() > 60 ? a.substr(0, 60) + "...(" + std::to_string(a.size()) + " chars)" : a;
    }
    return text.empty() ? "(no arguments)" : text;
}

pid_t start_process(const std::vector<std::string>& argv, const std::vector<std::string>& env_changes,
                    const std::string& log)
{
    std::vector<char*> args = argument_vector(argv);
    child_environment env(env_changes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Copied from descriptor 1 after the open, so both streams share one file offset and do not
    // overwrite each other in the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.envp()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int wait_exit(pid_t pid, std::chrono::milliseconds timeout, std::chrono::milliseconds* took)
{
    using clock_type = std::chrono::steady_clock;
    const auto begin = clock_type::now();
    while (clock_type::now() - begin < timeout) {
        int status = 0;
        // A match also reaps the child, so its status can be fetched only once; a second call for
        // the same pid runs to its timeout and returns -1.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (took) *took = std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - begin);
            // A child ended by SIGKILL, signal 9, gives 137, as a shell would report it.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

tool_result run_in_shell(const std::string& script, const std::string& binary, const std::vector<std::string>& args,
                         double time_limit_seconds)
{
    // With -c, sh takes the first word after the script as $0 and the rest as $1 onwards, hence
    // `binary` before the arguments.
    std::vector<std::string> shell_args = {"-c", script, binary};
    shell_args.insert(shell_args.end(), args.begin(), args.end());
    return run_tool("/bin/sh", shell_args, time_limit_seconds);
}

pid_t start_tool(const std::string& binary, const std::vector<std::string>& args, int out_fd, int err_fd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    std::vector<std::string> words{binary};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv = argument_vector(words);
    pid_t pid = -1;
    // The child gets the test's environment unchanged, and the caller still owns out_fd and
    // err_fd, which are not closed here.
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

bool on_path(const char* program)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "";
    size_t start = 0;
    // For "/bin:/usr/bin" the first pass ends at 4 and tries "/bin/" plus the program, the next
    // starts at 5, and start then becomes 14, past the length of 13.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace test_support
