#include "platform/qt/RuntimeDir.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace gl_sp_qt {

namespace {

constexpr int end_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The folder made here, while it exists. The path is written only while
// `owned` is false, so the signal handler reads a whole one.
char folder[4096];
std::atomic<bool> owned{false};
struct sigaction before[3];  // the actions the handler runs after its own

// Removes what the folder holds (Qt puts nothing in it on xcb; whatever is
// there is removed, one level deep) and the folder itself. Async-signal-safe:
// open, getdents64, unlinkat, close and rmdir only.
void remove_folder()
{
    const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        alignas(8) char entries[4096];
        long got;
        while ((got = syscall(SYS_getdents64, dir, entries, sizeof entries)) > 0) {
            for (long at = 0; at < got;) {
                // struct linux_dirent64: inode, offset, record length, type, name.
                unsigned short length;
                std::memcpy(&length, entries + at + 16, sizeof length);
                const char* name = entries + at + 19;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
                    if (unlinkat(dir, name, 0) != 0) unlinkat(dir, name, AT_REMOVEDIR);
                }
                at += length;
            }
        }
        close(dir);
    }
    rmdir(folder);
}

extern "C" void remove_and_go_on(int signal_number)
{
    const int saved_errno = errno;
    if (owned.exchange(false)) remove_folder();
    errno = saved_errno;
    for (int i = 0; i < 3; ++i) {
        if (end_signals[i] != signal_number) continue;
        const struct sigaction& next = before[i];
        if (next.sa_flags & SA_SIGINFO) {
            // Not the kind installed in this program; end as by default.
            break;
        }
        if (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN) {
            next.sa_handler(signal_number);
            return;
        }
        break;
    }
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);  // delivered, by default action, when this handler returns
}

void install_once()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit([] { remove_runtime_dir(); });
    struct sigaction action {};
    action.sa_handler = remove_and_go_on;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int s : end_signals) sigaddset(&action.sa_mask, s);
    for (int i = 0; i < 3; ++i) {
        if (sigaction(end_signals[i], nullptr, &before[i]) != 0) continue;
        if (!(before[i].sa_flags & SA_SIGINFO) && before[i].sa_handler == SIG_IGN) continue;
        sigaction(end_signals[i], &action, nullptr);
    }
}

}  // namespace

void provide_runtime_dir()
{
    const char* given = std::getenv("XDG_RUNTIME_DIR");
    if (owned.load() || (given && given[0])) return;
    const char* tmp = std::getenv("TMPDIR");
    const int length = std::snprintf(folder, sizeof folder, "%s/gl_sp-runtime.XXXXXX", tmp && tmp[0] ? tmp : "/tmp");
    if (length <= 0 || length >= static_cast<int>(sizeof folder) || !mkdtemp(folder)) {
        // TMPDIR too long or not writable: Qt's own fallback, and its warning.
        return;
    }
    install_once();
    owned.store(true);
    setenv("XDG_RUNTIME_DIR", folder, 1);
}

void remove_runtime_dir()
{
    if (!owned.exchange(false)) return;
    remove_folder();
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace gl_sp_qt
