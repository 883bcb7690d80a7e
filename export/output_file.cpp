#include "export/output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

// Contents: the temporary files a signal removes; where the bytes go; the
// temporary file; the three ways of writing; the straight write that can be
// given up.

namespace {

// ---------------------------------------------------------------------------
// The temporary files a signal removes. A slot's path is written only while
// its state is `claimed`; the handler unlinks only `live` slots, so it never
// reads half a name. A slot is claimed while its file is being created,
// renamed or removed, always with the three signals blocked in the owning
// thread. A signal that lands on another thread meanwhile (Mesa's, the worker
// pool's) is sent on to the owner, which takes it once the file's state is
// settled: so no signal falls between creating a file and publishing its name.

// A slot's state: free, live (its path names a temporary file), or claimed by
// the thread whose kernel id it holds.
constexpr pid_t slot_free = 0;
constexpr pid_t slot_live = -1;

struct temporary_slot {
    std::atomic<pid_t> state{slot_free};
    char path[PATH_MAX];
};

constexpr int slot_count = 8;  // files being written at once, across threads
temporary_slot slots[slot_count];
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP};

static_assert(std::atomic<pid_t>::is_always_lock_free, "the signal handler reads the slot states");

pid_t this_thread_id() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// Async-signal-safe: atomics, and the system calls gettid, tgkill, unlink,
// signal and raise only.
extern "C" void remove_temporaries_and_die(int signal_number)
{
    const int saved_errno = errno;
    const pid_t self = this_thread_id();
    for (temporary_slot& slot : slots) {
        const pid_t owner = slot.state.load();
        if (owner > 0 && owner != self) {
            syscall(SYS_tgkill, getpid(), owner, signal_number);
            errno = saved_errno;
            return;
        }
    }
    for (temporary_slot& slot : slots) {
        if (slot.state.load() == slot_live) unlink(slot.path);
    }
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);  // delivered, by default action, when this handler returns
}

class signals_blocked {
public:
    signals_blocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : cleanup_signals) sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~signals_blocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    signals_blocked(const signals_blocked&) = delete;
    signals_blocked& operator=(const signals_blocked&) = delete;

private:
    sigset_t saved_;
};

std::string reason_of(int error_number) { return std::strerror(error_number); }

// ---------------------------------------------------------------------------
// Where the bytes go.

enum class output_method {
    replace,          // a temporary file renamed over the name
    in_place,         // a complete temporary file copied into the existing file
    straight,         // opened and written as it is: FIFO, character device
    straight_append,  // a regular file behind /proc/<pid>/fd: the shell opened it for us
};

struct output_plan {
    output_method method = output_method::replace;
    std::string target;  // the name written or renamed over, links resolved
    bool exists = false;
    struct stat existing {};
};

std::string folder_of(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Whether `path` lies in a folder of /proc, where the links of fd/ are not
// names but open files ("pipe:[123]", "/x (deleted)").
bool in_proc(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!realpath(folder_of(path).c_str(), resolved)) return false;
    return std::strncmp(resolved, "/proc/", 6) == 0;
}

// Follows symbolic links from `path` as open(2) would, to the name that is
// finally written (which need not exist yet). Sets `through_proc` when a link
// lives in /proc.
bool resolve_links(const std::string& path, std::string& final_name, bool& through_proc, std::string& reason)
{
    constexpr int max_links = 40;  // the kernel's own bound
    std::string current = path;
    through_proc = false;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                reason = reason_of(errno);
                return false;
            }
            final_name = current;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            final_name = current;
            return true;
        }
        if (in_proc(current)) {
            through_proc = true;
            final_name = path;
            return true;
        }
        if (links == max_links) {
            reason = reason_of(ELOOP);
            return false;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length < 0) {
            reason = reason_of(errno);
            return false;
        }
        target[length] = '\0';
        current = target[0] == '/' ? std::string(target) : folder_of(current) + "/" + target;
    }
}

bool plan_output(const std::string& path, output_plan& plan, std::string& reason)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            reason = reason_of(errno);
            return false;
        }
        // A new name, or a link to one: created by rename in the final folder.
        bool through_proc = false;
        if (!resolve_links(path, plan.target, through_proc, reason)) return false;
        if (through_proc) {
            reason = "it names a file that is not open";
            return false;
        }
        plan.method = output_method::replace;
        return true;
    }
    if (S_ISDIR(info.st_mode)) {
        reason = "it is a directory";
        return false;
    }
    if (S_ISSOCK(info.st_mode)) {
        reason = "it is a socket";
        return false;
    }
    if (S_ISBLK(info.st_mode)) {
        reason = "it is a block device";
        return false;
    }
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode)) {
        plan.method = output_method::straight;
        plan.target = path;
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "it is not a regular file";
        return false;
    }
    bool through_proc = false;
    if (!resolve_links(path, plan.target, through_proc, reason)) return false;
    plan.exists = true;
    plan.existing = info;
    // A file this process may not write is not replaced behind its back
    // either, though its folder would allow the rename: the shell's `>`
    // refuses it too.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        reason = reason_of(errno);
        return false;
    }
    if (through_proc) {
        plan.method = output_method::straight_append;
        plan.target = path;
    } else if (info.st_nlink > 1) {
        // Renaming a new file over one name of a hard-linked file would split
        // the names: this one the new picture, the others the old, with no
        // sign of it. Writing into the existing file keeps every name on the
        // same file, as a shell's `>` does. The bytes are made complete in a
        // temporary file first, so a failure while making them leaves the old
        // file whole; only a failure during the final copy leaves it short.
        plan.method = output_method::in_place;
    } else {
        plan.method = output_method::replace;
    }
    return true;
}

// The permissions a new file gets from open(2) with 0666, which mkstemp does
// not give (it makes 0600). The mask is read from /proc, since umask(2) can
// only be read by setting it, which would race with other threads creating
// files; the set-and-restore is the fallback where /proc is not mounted.
mode_t default_file_mode()
{
    mode_t mask = 0;
    bool found = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (!found && std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                found = true;
            }
        }
        std::fclose(status);
    }
    if (!found) {
        mask = umask(0);
        umask(mask);
    }
    return 0666 & ~mask;
}

// ---------------------------------------------------------------------------
// The temporary file: ".gl_sp.XXXXXX" in the target's folder, short so that a
// target name of any legal length leaves room for it. Removed on every path
// but a successful rename, and by the signal handler.

class temporary_file {
public:
    ~temporary_file() { remove(); }

    bool create(const std::string& folder, std::string& reason)
    {
        const std::string pattern = folder + "/.gl_sp.XXXXXX";
        if (pattern.size() >= PATH_MAX) {
            reason = reason_of(ENAMETOOLONG);
            return false;
        }
        const signals_blocked blocked;
        for (temporary_slot& s : slots) {
            pid_t expected = slot_free;
            if (s.state.compare_exchange_strong(expected, this_thread_id())) {
                slot_ = &s;
                break;
            }
        }
        // With every slot taken the file is still made, only not removed by a signal.
        char own[PATH_MAX];
        char* name = slot_ ? slot_->path : own;
        std::memcpy(name, pattern.c_str(), pattern.size() + 1);
        fd_ = mkostemp(name, O_CLOEXEC);
        if (fd_ < 0) {
            reason = reason_of(errno);
            release_slot();
            return false;
        }
        path_ = name;
        if (slot_) slot_->state.store(slot_live);
        return true;
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // The descriptor now belongs to a stream that closes it.
    void release_fd() { fd_ = -1; }

    bool rename_to(const std::string& target, std::string& reason)
    {
        const signals_blocked blocked;
        claim_again();
        if (std::rename(path_.c_str(), target.c_str()) != 0) {
            reason = reason_of(errno);
            if (slot_) slot_->state.store(slot_live);
            return false;
        }
        path_.clear();
        release_slot();
        return true;
    }

    void remove()
    {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        const signals_blocked blocked;
        claim_again();
        if (!path_.empty()) unlink(path_.c_str());
        path_.clear();
        release_slot();
    }

private:
    // Takes the slot back from the handler (signals blocked) before the name
    // it holds stops naming the temporary file.
    void claim_again()
    {
        if (slot_) slot_->state.store(this_thread_id());
    }
    void release_slot()
    {
        if (slot_) slot_->state.store(slot_free);
        slot_ = nullptr;
    }

    int fd_ = -1;
    std::string path_;
    temporary_slot* slot_ = nullptr;
};

// ---------------------------------------------------------------------------
// The three ways of writing.

enum class sync_to_disk { no, yes };

// Runs the body on `fd` and flushes and closes the stream; the descriptor is
// closed whatever happens. A file that is to replace another is synced to the
// disk first, so that a crash soon after the rename finds the new bytes under
// the name rather than an empty file.
bool write_stream(int fd, const std::function<bool(std::FILE*, std::string&)>& write_body, std::string& reason,
                  sync_to_disk sync = sync_to_disk::no)
{
    std::FILE* stream = fdopen(fd, "wb");
    if (!stream) {
        reason = reason_of(errno);
        close(fd);
        return false;
    }
    bool ok = false;
    try {
        ok = write_body(stream, reason);
    } catch (...) {
        std::fclose(stream);
        throw;
    }
    if (ok && std::fflush(stream) != 0) {
        reason = reason_of(errno);
        ok = false;
    }
    if (ok && sync == sync_to_disk::yes && fsync(fd) != 0) {
        reason = reason_of(errno);
        ok = false;
    }
    if (std::fclose(stream) != 0 && ok) {
        reason = reason_of(errno);
        ok = false;
    }
    return ok;
}

// Gives the new file the old one's owner and group. Only root may give a file
// away; others may still set a group they belong to.
void copy_owner(int fd, const struct stat& old)
{
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Kept by the writer's ids: not a reason to fail the write.
        }
    }
}

// Gives the new file the old one's extended attributes of the user.*
// namespace and its access ACL (system.posix_acl_access), where the file
// system has them and lets this process set them; the other namespaces
// (security.*, trusted.*) are the system's, and the new file has its own. An
// attribute that cannot be read or set is left out: not a reason to fail the
// write.
void copy_extended_attributes(const std::string& old, int fd)
{
    std::vector<char> names;
    for (;;) {
        const ssize_t size = listxattr(old.c_str(), nullptr, 0);
        if (size <= 0) return;  // none, or the file system has none
        names.resize(static_cast<size_t>(size));
        const ssize_t got = listxattr(old.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            break;
        }
        if (errno != ERANGE) return;
        // The list grew meanwhile: ask for its size again.
    }
    std::vector<char> value;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
        const char* name = names.data() + at;
        if (std::strncmp(name, "user.", 5) != 0 && std::strcmp(name, "system.posix_acl_access") != 0) continue;
        const ssize_t size = getxattr(old.c_str(), name, nullptr, 0);
        if (size < 0) continue;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = getxattr(old.c_str(), name, value.data(), value.size());
        if (got < 0) continue;
        if (fsetxattr(fd, name, value.data(), static_cast<size_t>(got), 0) != 0) {
            // Not allowed here, or not held by this file system: left out.
        }
    }
}

bool copy_file_into(int from, const std::string& target, std::string& reason)
{
    const int to = open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (to < 0) {
        reason = reason_of(errno);
        return false;
    }
    bool ok = lseek(from, 0, SEEK_SET) == 0;
    if (!ok) reason = reason_of(errno);
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) {
                reason = reason_of(errno);
                ok = false;
            }
            break;
        }
        for (ssize_t put = 0; ok && put < got;) {
            const ssize_t n = write(to, buffer + put, static_cast<size_t>(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                reason = reason_of(n < 0 ? errno : EIO) + " (the file is now incomplete)";
                ok = false;
            } else {
                put += n;
            }
        }
    }
    if (close(to) != 0 && ok) {
        reason = reason_of(errno);
        ok = false;
    }
    return ok;
}

bool write_through_temporary(const output_plan& plan, const std::function<bool(std::FILE*, std::string&)>& write_body,
                             std::string& reason)
{
    temporary_file temporary;
    if (!temporary.create(folder_of(plan.target), reason)) return false;
    if (plan.method == output_method::replace) {
        if (plan.exists) {
            // Ownership first: chown clears the set-user-ID and set-group-ID
            // bits. The mode last: an ACL set from the old file agrees with
            // it, and the set-ID bits stay.
            copy_owner(temporary.fd(), plan.existing);
            copy_extended_attributes(plan.target, temporary.fd());
            fchmod(temporary.fd(), plan.existing.st_mode & 07777);
        } else {
            fchmod(temporary.fd(), default_file_mode());
        }
        const int fd = temporary.fd();
        temporary.release_fd();
        if (!write_stream(fd, write_body, reason, sync_to_disk::yes)) return false;
        return temporary.rename_to(plan.target, reason);
    }
    // In place: the stream gets its own descriptor so the temporary one stays
    // open for the copy.
    const int fd = dup(temporary.fd());
    if (fd < 0) {
        reason = reason_of(errno);
        return false;
    }
    if (!write_stream(fd, write_body, reason)) return false;
    return copy_file_into(temporary.fd(), plan.target, reason);
}

bool write_straight(const output_plan& plan, const std::function<bool(std::FILE*, std::string&)>& write_body,
                    std::string& reason)
{
    const bool append = plan.method == output_method::straight_append;
    const int fd = open(plan.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0));
    if (fd < 0) {
        reason = reason_of(errno);
        return false;
    }
    // What was opened must still be what was looked at: never write over the
    // start of a regular file that took its place.
    struct stat info {};
    if (fstat(fd, &info) != 0 ||
        !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || (append && S_ISREG(info.st_mode)))) {
        close(fd);
        reason = "it changed while being opened";
        return false;
    }
    return write_stream(fd, write_body, reason);
}

// ---------------------------------------------------------------------------
// The straight write that can be given up: nothing here waits longer than a
// poll interval without looking at the cancel flag.

constexpr int cancel_poll_ms = 50;

const char* const cancelled_reason = "the write was cancelled";

// The body's bytes, made in memory.
bool body_in_memory(const std::function<bool(std::FILE*, std::string&)>& write_body, std::string& bytes,
                    std::string& reason)
{
    char* data = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    if (!stream) {
        reason = reason_of(errno);
        return false;
    }
    bool ok = false;
    try {
        ok = write_body(stream, reason);
    } catch (...) {
        std::fclose(stream);
        std::free(data);
        throw;
    }
    if (std::fclose(stream) != 0 && ok) {
        reason = reason_of(errno);
        ok = false;
    }
    if (ok) bytes.assign(data, size);
    std::free(data);
    return ok;
}

// Opens without blocking; a FIFO with no reader yet (ENXIO) is tried again
// until one comes or the write is cancelled.
int open_without_waiting(const std::string& target, bool append, const std::atomic<bool>& cancel, std::string& reason)
{
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0);
    for (;;) {
        if (cancel.load()) {
            reason = cancelled_reason;
            return -1;
        }
        const int fd = open(target.c_str(), flags);
        if (fd >= 0) return fd;
        if (errno != ENXIO && errno != EINTR) {
            reason = reason_of(errno);
            return -1;
        }
        if (errno == ENXIO) poll(nullptr, 0, cancel_poll_ms);
    }
}

bool write_without_blocking(int fd, const std::string& bytes, const std::atomic<bool>& cancel, std::string& reason)
{
    size_t put = 0;
    while (put < bytes.size()) {
        if (cancel.load()) {
            reason = cancelled_reason;
            return false;
        }
        const ssize_t n = write(fd, bytes.data() + put, bytes.size() - put);
        if (n > 0) {
            put += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd ready{fd, POLLOUT, 0};
            poll(&ready, 1, cancel_poll_ms);
        } else {
            reason = reason_of(n < 0 ? errno : EIO);
            return false;
        }
    }
    return true;
}

bool write_straight_cancellable(const output_plan& plan,
                                const std::function<bool(std::FILE*, std::string&)>& write_body,
                                const std::atomic<bool>& cancel, std::string& reason)
{
    std::string bytes;
    if (!body_in_memory(write_body, bytes, reason)) return false;
    const bool append = plan.method == output_method::straight_append;
    const int fd = open_without_waiting(plan.target, append, cancel, reason);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 ||
        !(S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode) || (append && S_ISREG(info.st_mode)))) {
        close(fd);
        reason = "it changed while being opened";
        return false;
    }
    bool ok = write_without_blocking(fd, bytes, cancel, reason);
    if (close(fd) != 0 && ok) {
        reason = reason_of(errno);
        ok = false;
    }
    return ok;
}

bool write_planned(const std::string& path, const std::function<bool(std::FILE*, std::string&)>& write_body,
                   std::string& error, const std::atomic<bool>* cancel)
{
    std::string reason;
    output_plan plan;
    bool ok = !path.empty() && plan_output(path, plan, reason);
    if (path.empty()) reason = reason_of(ENOENT);
    if (ok) {
        const bool straight = plan.method == output_method::straight || plan.method == output_method::straight_append;
        if (straight && cancel) {
            ok = write_straight_cancellable(plan, write_body, *cancel, reason);
        } else if (straight) {
            ok = write_straight(plan, write_body, reason);
        } else {
            ok = write_through_temporary(plan, write_body, reason);
        }
    }
    if (!ok) error = "cannot write '" + path + "': " + reason;
    return ok;
}

}  // namespace

bool write_output_file(const std::string& path,
                       const std::function<bool(std::FILE* stream, std::string& error)>& write_body, std::string& error)
{
    return write_planned(path, write_body, error, nullptr);
}

bool write_output_file(const std::string& path,
                       const std::function<bool(std::FILE* stream, std::string& error)>& write_body, std::string& error,
                       const std::atomic<bool>& cancel)
{
    return write_planned(path, write_body, error, &cancel);
}

bool write_text_file(const std::string& path, const std::string& text, std::string& error)
{
    return write_output_file(
        path,
        [&text](std::FILE* stream, std::string& e) {
            if (std::fwrite(text.data(), 1, text.size(), stream) == text.size()) return true;
            e = "the write failed";
            return false;
        },
        error);
}

bool written_straight_into(const std::string& path)
{
    std::string reason;
    output_plan plan;
    if (path.empty() || !plan_output(path, plan, reason)) return false;
    return plan.method == output_method::straight || plan.method == output_method::straight_append;
}

int64_t free_bytes_for(const std::string& path)
{
    std::string reason;
    output_plan plan;
    if (path.empty() || !plan_output(path, plan, reason)) return -1;
    if (plan.method == output_method::straight || plan.method == output_method::straight_append) return -1;
    struct statvfs room {};
    if (statvfs(folder_of(plan.target).c_str(), &room) != 0) return -1;
    const __int128 bytes = static_cast<__int128>(room.f_bavail) * room.f_frsize;
    return bytes > INT64_MAX ? INT64_MAX : static_cast<int64_t>(bytes);
}

void remove_temporary_files_on_signals()
{
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_die;
    sigemptyset(&action.sa_mask);
    for (int s : cleanup_signals) sigaddset(&action.sa_mask, s);
    for (int s : cleanup_signals) {
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}
