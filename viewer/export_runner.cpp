/*
 * Runs the export as a separate process and reports its outcome as a message. The current settings
 * become command-line words on the caller's thread, then a detached thread spawns the tool,
 * collects its error text and waits for it to exit. Only after that is the reply posted, so the
 * caller never blocks on the export.
 */
#include "viewer/export_runner.h"

#include "render/settings/display_settings.h"

#include "platform/Application.h"
#include "platform/Message.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

std::vector<std::string> current_setting_words()
{
    int size = 0;
    const setting_ref* table = settings_table(&size);
    std::vector<std::string> words;
    for (int i = 0; i < size; ++i) {
        // A row without a count is read through its flag, so each row must have one of the two
        // set.
        const long long value = table[i].count ? read_setting(*table[i].count) : read_setting(*table[i].flag);
        words.push_back(std::string(table[i].name) + "=" + std::to_string(value));
    }
    return words;
}

std::string export_tool_path()
{
    char self[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "gl_sp_export";
    std::string path(self, size_t(length));
    // The slash is kept: "/opt/bin/gl_sp" gives "/opt/bin/gl_sp_export".
    return path.substr(0, path.rfind('/') + 1) + "gl_sp_export";
}

namespace {

// Runs the tool; its standard error (one line on failure) is read back
// through a pipe, its standard output dropped.
std::string run_tool(const std::string& tool, const std::vector<std::string>& args)
{
    int err_pipe[2];
    // Close-on-exec keeps both pipe ends out of the tool. The copy that dup2 makes as descriptor 2
    // does not inherit that flag and stays open.
    if (pipe2(err_pipe, O_CLOEXEC) != 0) return std::string("cannot run the export: ") + std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the read loop, or read would never report end of
    // file.
    close(err_pipe[1]);
    if (spawned != 0) {
        close(err_pipe[0]);
        // posix_spawn returns its error number, so errno is not consulted.
        return "cannot run " + tool + ": " + std::strerror(spawned);
    }
    std::string err;
    char buffer[512];
    ssize_t got;
    // Reading to the end comes before waitpid: a tool blocked on a full pipe would otherwise never
    // exit.
    while ((got = read(err_pipe[0], buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        err.append(buffer, size_t(got));
    }
    close(err_pipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::string();
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
    if (!err.empty()) return err.substr(0, err.find('\n'));
    return "the export failed (" + tool + " ended with status " + std::to_string(status) + ")";
}

}  // namespace

void start_export(const std::string& path, uint32_t reply)
{
    std::vector<std::string> args = {"--out", path};
    // Read before the thread starts, so later changes to the settings do not reach this export.
    for (std::string& word : current_setting_words()) args.push_back(std::move(word));
    std::thread([tool = export_tool_path(), args = std::move(args), reply] {
        BMessage done(reply);
        done.AddString("error", run_tool(tool, args));
        if (be_app) be_app->PostMessage(&done);
    }).detach();
}
