/*
 * Runs one child program per recording and reports how it ended. Starting writes the view to a
 * temporary file, forks, and leaves the child, the file and the read end of an error pipe to a job
 * with its own thread, which collects the messages, reaps the child, removes the file and posts
 * the reply. A job's lock guards the process id and flags that its thread shares with the owner's
 * calls. The job list itself has no lock, so those calls must come from one thread.
 */
#include "viewer/turntable_recorder.h"

#include "platform/Application.h"
#include "platform/Message.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Writes the state to a new temporary file; its path, or empty (with
// `error`) when it cannot be made.
std::string write_state_file(const view_state& state, std::string& error)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/gl_sp_turntable_XXXXXX";
    // mkstemp replaces the six X in `path` itself, so the string holds the real name afterwards.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        error = "cannot record the turntable: no temporary file for the view state (" +
                std::string(std::strerror(errno)) + ")";
        return {};
    }
    const std::string text = view_state_text(state);
    size_t done = 0;
    // write may take fewer bytes than asked, so each round goes on from `done`. An error other
    // than EINTR leaves `done` short, which the check below turns into a failure.
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        done += static_cast<size_t>(wrote);
    }
    // close comes first in the test so that the descriptor is released in either case, and because
    // it can report a write error late.
    if (close(fd) != 0 || done != text.size()) {
        unlink(path.c_str());
        error = "cannot record the turntable: the view state's temporary file could not be written";
        return {};
    }
    return path;
}

// The last line of the program's standard error without its newline.
std::string last_line(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

// A double in the fewest digits that read back to it.
std::string real_word(double value)
{
    char buffer[64];
    // to_chars ignores the locale, so the decimal sign is a point, and it writes no terminator:
    // result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string program_beside_executable(const std::string& program)
{
    char buffer[4096];
    const ssize_t size = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (size <= 0) return program;
    const std::string self(buffer, static_cast<size_t>(size));
    const size_t slash = self.rfind('/');
    // The slash is kept: /opt/bin/viewer gives /opt/bin/ plus the program's name. A bare name, the
    // fallback, is looked up by execv in the current directory, not in PATH.
    return slash == std::string::npos ? program : self.substr(0, slash + 1) + program;
}

// The threads must be joined before the jobs go: they use them, and destroying a joinable
// std::thread ends the process.
turntable_recorder::~turntable_recorder() { stop_all(); }

void turntable_recorder::start(const view_state& state, const std::string& frames, const std::string& folder,
                               uint32_t reply)
{
    forget_ended();
    // Captures `reply` by value, because the job's thread calls this after start has returned.
    auto post = [reply](const std::string& error) {
        BMessage done(reply);
        done.AddString("error", error);
        if (be_app) be_app->PostMessage(&done);
    };
    if (folder.empty()) {
        post("cannot record the turntable: no folder was given");
        return;
    }
    std::string error;
    const std::string state_path = write_state_file(state, error);
    if (state_path.empty()) {
        post(error);
        return;
    }
    const std::string program = program_beside_executable("gl_sp_snapshot");
    std::vector<std::string> words = {program, "--state", state_path, "--turntable", frames, "--out", folder};
    // The colour range, which a view-state file does not keep, as words.
    if (state.settings.color_min > 0.0) words.push_back("color_min=" + real_word(state.settings.color_min));
    // A limit of 0 or less is left out; 0.5 becomes color_max=0.5.
    if (state.settings.color_max > 0.0) words.push_back("color_max=" + real_word(state.settings.color_max));
    std::vector<char*> argv;
    // argv points into the strings of `words`, which must not change from here on. It is built
    // before the fork because the child may not allocate memory.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int err_pipe[2];
    // Close-on-exec keeps the pipe out of other programs started meanwhile. One that inherited the
    // write end would hold off the end of file the reading thread waits for.
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        unlink(state_path.c_str());
        post("cannot record the turntable: " + std::string(std::strerror(errno)));
        return;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec. The program ends
        // with the viewer, however the viewer ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the viewer ended before prctl took effect, no signal would come; a changed parent id
        // shows that case.
        if (getppid() != parent) _exit(127);
        const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null_fd >= 0) {
            dup2(null_fd, STDIN_FILENO);
            dup2(null_fd, STDOUT_FILENO);
        }
        // The copy made by dup2 does not carry close-on-exec, so standard error survives execv
        // while the pipe's own descriptors close.
        dup2(err_pipe[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        static const char failed[] = "cannot run gl_sp_snapshot beside the viewer\n";
        (void)!write(STDERR_FILENO, failed, sizeof failed - 1);
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the viewer.
        _exit(127);
    }
    // While the viewer held this write end open, the thread's read would never see the end of
    // file.
    close(err_pipe[1]);
    if (pid < 0) {
        close(err_pipe[0]);
        unlink(state_path.c_str());
        post("cannot record the turntable: " + std::string(std::strerror(errno)));
        return;
    }

    auto j = std::make_unique<job>();
    // The pointer stays good when the unique_ptr moves into the list, as the job itself does not
    // move. Its pid and path are set before the thread starts, so they need no lock here.
    job* running = j.get();
    running->pid = pid;
    running->state_path = state_path;
    const int read_fd = err_pipe[0];
    running->thread = std::thread([running, read_fd, post, folder] {
        std::string text;
        char buffer[1024];
        for (;;) {
            const ssize_t got = read(read_fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            // Past the limit the output is still read but dropped, so the child cannot block on a
            // full pipe.
            if (text.size() < 65536) text.append(buffer, static_cast<size_t>(got));
        }
        close(read_fd);
        // Waited for without reaping, so that stop_all never signals a
        // process id that another process may have taken by then.
        siginfo_t info{};
        while (waitid(P_PID, static_cast<id_t>(running->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {}
        int status = 0;
        bool stopped = false;
        {
            // Reaping and clearing the pid happen under one lock, so stop_all sees either an id
            // that still belongs to the child or -1. The child has already ended, so the lock is
            // held only briefly.
            std::lock_guard<std::mutex> guard(running->lock);
            while (waitpid(running->pid, &status, 0) < 0 && errno == EINTR) {}
            running->pid = -1;
            stopped = running->stopped;
        }
        unlink(running->state_path.c_str());
        if (!stopped) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                post("");
            else if (!last_line(text).empty())
                post(last_line(text));
            else
                post("cannot record the turntable into '" + folder + "': gl_sp_snapshot ended without writing it");
        }
        // Set last, after the reply is posted, so that whoever sees `ended` can join the thread
        // almost at once.
        std::lock_guard<std::mutex> guard(running->lock);
        running->ended = true;
    });
    jobs_.push_back(std::move(j));
}

void turntable_recorder::stop_all()
{
    // All children are signalled before the first join, so they end side by side. No lock is held
    // while joining: the thread needs it to finish, and the two would deadlock.
    for (const auto& j : jobs_) {
        std::lock_guard<std::mutex> guard(j->lock);
        j->stopped = true;
        // The test matters: kill with -1 would signal every process the user may signal.
        if (j->pid > 0) kill(j->pid, SIGTERM);
    }
    for (const auto& j : jobs_) {
        if (j->thread.joinable()) j->thread.join();
    }
    jobs_.clear();
}

int turntable_recorder::running() const
{
    int n = 0;
    for (const auto& j : jobs_) {
        std::lock_guard<std::mutex> guard(j->lock);
        n += !j->ended;
    }
    return n;
}

void turntable_recorder::forget_ended()
{
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        bool ended = false;
        {
            // The guard's block closes before the erase, since a mutex must not be destroyed while
            // it is locked.
            std::lock_guard<std::mutex> guard((*it)->lock);
            ended = (*it)->ended;
        }
        if (ended) {
            (*it)->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}
