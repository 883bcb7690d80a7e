// Where gl_sp_snapshot --out puts the picture when the name is not a plain new
// file: devices, links, FIFOs, hard links, kept permissions, the longest legal
// name; and that a signal, a file-size limit or too little memory leaves
// nothing behind. The devices are made with mknod, so those cases need root.
//
// Contents: the fixture; what --out does with each kind of name; FIFOs and
// standard output; interruptions; limits.

#include "tests/support/other_user.h"
#include "tests/support/png_reader.h"
#include "tests/support/process.h"
#include "tests/support/terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace test_support;

// ---------------------------------------------------------------------------
// The fixture: a fresh folder per test.

class SnapshotOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "gl_sp_output_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::vector<std::string> entries(const std::string& folder = "") const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_ / folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool is_png(const std::string& bytes) { return bytes.size() > 8 && bytes.compare(0, 4, "\x89PNG") == 0; }

struct stat lstat_of(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) info.st_mode = 0;
    return info;
}

std::string link_of(const std::string& path)
{
    std::error_code ignored;
    return fs::read_symlink(path, ignored).string();
}

bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// ---------------------------------------------------------------------------
// What --out does with each kind of name. `make` builds the folder, `check`
// looks at it after the run; the folder must then hold exactly `entries`.

struct target_case {
    const char* what;
    bool needs_root;
    void (*make)(const fs::path& dir);
    int exit_code;
    std::string failure;  // the error line must contain this; "" for a success
    void (*check)(const fs::path& dir);
    std::vector<std::string> entries;
    std::string out = "out";
};

void PrintTo(const target_case& c, std::ostream* os) { *os << c.what; }

void make_device(const fs::path& dir, unsigned minor)
{
    ASSERT_EQ(mknod((dir / "out").c_str(), S_IFCHR | 0666, makedev(1, minor)), 0) << std::strerror(errno);
}

void expect_device(const fs::path& dir, unsigned minor)
{
    const struct stat info = lstat_of((dir / "out").string());
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
    EXPECT_EQ(info.st_rdev, makedev(1, minor));
}

void expect_png(const std::string& path, mode_t mode)
{
    const struct stat info = lstat_of(path);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << path << " is not a regular file";
    EXPECT_EQ(info.st_mode & 07777, mode) << path << " has the wrong permissions";
    EXPECT_TRUE(is_png(contents(path))) << path << " holds no picture";
}

const std::vector<target_case> target_cases = {
    {"a device that is always full",
     true,
     [](const fs::path& d) { make_device(d, 7); },
     1,
     "No space left on device",
     [](const fs::path& d) { expect_device(d, 7); },
     {"out"}},
    {"a device that takes everything",
     true,
     [](const fs::path& d) { make_device(d, 3); },
     0,
     "",
     [](const fs::path& d) { expect_device(d, 3); },
     {"out"}},
    {"a regular file with mode 640",
     false,
     [](const fs::path& d) {
         write_text((d / "out").string(), "old");
         chmod((d / "out").c_str(), 0640);
     },
     0,
     "",
     [](const fs::path& d) { expect_png((d / "out").string(), 0640); },
     {"out"}},
    {"a file of another owner",
     true,
     [](const fs::path& d) {
         write_text((d / "out").string(), "old");
         ASSERT_EQ(chown((d / "out").c_str(), 1234, 2345), 0);
     },
     0,
     "",
     [](const fs::path& d) {
         const struct stat info = lstat_of((d / "out").string());
         EXPECT_EQ(info.st_uid, 1234u);
         EXPECT_EQ(info.st_gid, 2345u);
     },
     {"out"}},
    // out -> sub/link, sub/link -> pic.png: each link read from its own folder.
    {"a chain of relative symbolic links",
     false,
     [](const fs::path& d) {
         fs::create_directory(d / "sub");
         write_text((d / "sub/pic.png").string(), "old");
         chmod((d / "sub/pic.png").c_str(), 0640);
         fs::create_symlink("pic.png", d / "sub/link");
         fs::create_symlink("sub/link", d / "out");
     },
     0,
     "",
     [](const fs::path& d) {
         EXPECT_EQ(link_of((d / "out").string()), "sub/link");
         EXPECT_EQ(link_of((d / "sub/link").string()), "pic.png");
         expect_png((d / "sub/pic.png").string(), 0640);
         EXPECT_EQ(std::distance(fs::directory_iterator(d / "sub"), fs::directory_iterator()), 2)
             << "a temporary file was left beside the target";
     },
     {"out", "sub"}},
    {"a symbolic link to a name not made yet",
     false,
     [](const fs::path& d) { fs::create_symlink("new.png", d / "out"); },
     0,
     "",
     [](const fs::path& d) {
         EXPECT_EQ(link_of((d / "out").string()), "new.png");
         EXPECT_TRUE(is_png(contents((d / "new.png").string())));
     },
     {"new.png", "out"}},
    {"a file with a second hard link",
     false,
     [](const fs::path& d) {
         write_text((d / "out").string(), "old");
         fs::create_hard_link(d / "out", d / "other");
     },
     0,
     "",
     [](const fs::path& d) {
         const struct stat out = lstat_of((d / "out").string());
         const struct stat other = lstat_of((d / "other").string());
         EXPECT_EQ(out.st_ino, other.st_ino) << "the names no longer share a file";
         EXPECT_EQ(out.st_nlink, 2u);
         EXPECT_TRUE(is_png(contents((d / "other").string())));
     },
     {"other", "out"}},
    {"a directory",
     false,
     [](const fs::path& d) { fs::create_directory(d / "out"); },
     1,
     "it is a directory",
     [](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "out")); },
     {"out"}},
    {"a socket",
     false,
     [](const fs::path& d) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string name = (d / "out").string();
         ASSERT_LT(name.size(), sizeof address.sun_path);
         std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(s);
     },
     1,
     "it is a socket",
     [](const fs::path& d) { EXPECT_TRUE(S_ISSOCK(lstat_of((d / "out").string()).st_mode)); },
     {"out"}},
    // 255 bytes, the longest name a folder entry can have: the temporary
    // file's name must not grow from it.
    {"the longest legal name",
     false,
     [](const fs::path&) {},
     0,
     "",
     [](const fs::path& d) { EXPECT_TRUE(is_png(contents((d / (std::string(251, 'a') + ".png")).string()))); },
     {std::string(251, 'a') + ".png"},
     std::string(251, 'a') + ".png"},
};

class OutputTarget : public SnapshotOutput, public ::testing::WithParamInterface<target_case> {};

TEST_P(OutputTarget, WritesIntoOrRefusesWithoutReplacingIt)
{
    const target_case& c = GetParam();
    if (c.needs_root && geteuid() != 0) GTEST_SKIP() << "mknod and chown need root";
    c.make(dir_);
    if (HasFatalFailure()) return;
    const tool_result run = run_tool(GL_SP_SNAPSHOT, {"--size", "32x32", "--out", path(c.out)});
    ASSERT_TRUE(run.exited) << "crashed or hung: " << run.err;
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (c.failure.empty()) {
        EXPECT_TRUE(run.err.empty()) << run.err;
    } else {
        EXPECT_TRUE(one_line(run.err)) << run.err;
        EXPECT_NE(run.err.find("cannot write '" + path(c.out) + "': " + c.failure), std::string::npos) << run.err;
    }
    c.check(dir_);
    EXPECT_EQ(entries(), c.entries) << "the folder holds something else (a temporary file?)";
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutputTarget, ::testing::ValuesIn(target_cases));

// The run as another user below holds wherever the checkout lives: a
// program and suppression files in a folder of mode 700 (a clone in a
// `mktemp -d` folder) reach that user as copies it may read, and the copies
// go again after the run.
TEST_F(SnapshotOutput, AnotherUserGetsTheProgramAndItsSanitizerFilesFromAReadablePlace)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a program as another user";
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv (util-linux)";
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    const fs::path private_dir = dir_ / "checkout";
    fs::create_directory(private_dir);
    ASSERT_EQ(chmod(private_dir.c_str(), 0700), 0);
    fs::copy_file("/bin/sh", private_dir / "sh");
    write_text((private_dir / "tsan.supp").string(), "race:private_tsan_entry\n");
    write_text((private_dir / "lsan.supp").string(), "leak:private_lsan_entry\n");
    const std::vector<std::string> env = {
        "TSAN_OPTIONS=halt_on_error=1:suppressions=" + (private_dir / "tsan.supp").string() + ":exitcode=66",
        "LSAN_OPTIONS=suppressions=" + (private_dir / "lsan.supp").string(),
        "ASAN_OPTIONS=detect_leaks=0",
        "UBSAN_OPTIONS=",
    };
    // Each suppressions file the options name, read as the other user, then
    // the options that name none.
    const std::string script =
        "for v in \"$TSAN_OPTIONS\" \"$LSAN_OPTIONS\"; do"
        " p=${v#*suppressions=}; cat \"${p%%:*}\" || exit 1; done;"
        " echo \"$ASAN_OPTIONS|${TSAN_OPTIONS%%:*}|${TSAN_OPTIONS##*:}|${UBSAN_OPTIONS-unset}\"";
    const tool_result run =
        run_tool_as_user(65534, dir_.string(), (private_dir / "sh").string(), {"-c", script}, 60.0, env);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "race:private_tsan_entry\nleak:private_lsan_entry\ndetect_leaks=0|halt_on_error=1|exitcode=66|unset\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"checkout"}) << "a copy was left behind";
}

// A read-only file in a folder anyone may write: its owner's `>` would be
// refused, and so is the replacement, though the folder would allow the
// rename. Run as an unprivileged user (root may write anything).
TEST_F(SnapshotOutput, AFileTheUserMayNotWriteIsRefusedAndKept)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as another user";
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv (util-linux)";
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    fs::create_directory(dir_ / "shared");
    ASSERT_EQ(chmod((dir_ / "shared").c_str(), 0777), 0);  // anyone may rename in it
    const std::string file = path("shared/kept.png");
    write_text(file, "the old picture");
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const tool_result run = run_tool_as_user(65534, dir_.string(), GL_SP_SNAPSHOT, {"--size", "16x16", "--out", file});
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.err, "gl_sp_snapshot: cannot write '" + file + "': Permission denied\n");
    EXPECT_EQ(contents(file), "the old picture");
    EXPECT_EQ(entries("shared"), std::vector<std::string>{"kept.png"});
}

// An access ACL as the kernel holds it in system.posix_acl_access: user
// rw-, user 1234 r--, group r--, mask r--, other ---, which gives mode 640.
std::string access_acl()
{
    struct entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    constexpr uint32_t version = 2, none = 0xffffffff;
    const entry entries[] = {{0x01, 6, none}, {0x02, 4, 1234}, {0x04, 4, none}, {0x10, 4, none}, {0x20, 0, none}};
    std::string value(reinterpret_cast<const char*>(&version), sizeof version);
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return value;
}

std::string attribute(const std::string& path, const char* name)
{
    char value[256];
    const ssize_t got = getxattr(path.c_str(), name, value, sizeof value);
    return got < 0 ? std::string("(none: ") + std::strerror(errno) + ")" : std::string(value, static_cast<size_t>(got));
}

// A replaced file keeps its extended attributes and its ACL, named directly or
// through a link, where the file system holds them.
TEST_F(SnapshotOutput, AReplacedFileKeepsItsExtendedAttributesAndAcl)
{
    const std::vector<std::pair<std::string, std::string>> attributes = {
        {"user.origin", "the knot at 30 degrees"}, {"user.empty", ""}, {"system.posix_acl_access", access_acl()}};
    for (const char* through : {"", "link"}) {
        SCOPED_TRACE(*through ? "through a link" : "by its name");
        const std::string file = path(std::string("kept") + through + ".png");
        write_text(file, "the old picture");
        for (const auto& [name, value] : attributes) {
            if (setxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) {
                if (errno == ENOTSUP) GTEST_SKIP() << "the file system holds no " << name;
                FAIL() << name << ": " << std::strerror(errno);
            }
        }
        ASSERT_EQ(lstat_of(file).st_mode & 07777, 0640u) << "the ACL did not set the mode";
        std::string out = file;
        if (*through) {
            out = path("link");
            fs::create_symlink(fs::path(file).filename(), out);
        }
        const tool_result run = run_tool(GL_SP_SNAPSHOT, {"--size", "16x16", "--out", out});
        ASSERT_TRUE(run.exited && run.exit_code == 0) << run.err;
        expect_png(file, 0640);
        for (const auto& [name, value] : attributes) EXPECT_EQ(attribute(file, name.c_str()), value) << name;
        fs::remove(out);
        fs::remove(file);
    }
}

// A new file gets the permissions the umask gives, as one made by `>` would.
TEST_F(SnapshotOutput, ANewFileGetsTheModeOfTheUmask)
{
    for (const auto& [mask, mode] : {std::pair{"022", 0644u}, std::pair{"027", 0640u}, std::pair{"077", 0600u}}) {
        SCOPED_TRACE(mask);
        const std::string file = path(std::string("new") + mask + ".png");
        const tool_result run = run_in_shell(std::string("umask ") + mask + " && exec \"$0\" \"$@\"", GL_SP_SNAPSHOT,
                                             {"--size", "16x16", "--out", file});
        ASSERT_TRUE(run.exited && run.exit_code == 0) << run.err;
        expect_png(file, mode);
    }
}

// ---------------------------------------------------------------------------
// FIFOs and standard output: written straight into, as a stream.

TEST_F(SnapshotOutput, FifoReaderGetsThePictureAndTheFifoStays)
{
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    // The test holds a writer of its own until the tool has ended, so the
    // reader's open never waits, and its end of file comes only after the
    // tool's bytes, or at once when the tool never wrote into the FIFO.
    const int held = open(path("pipe").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const int reading = open(path("pipe").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    std::string received;
    std::thread reader([&] {
        char buf[65536];
        ssize_t got;
        while ((got = read(reading, buf, sizeof buf)) > 0) received.append(buf, static_cast<size_t>(got));
        close(reading);
    });
    const tool_result run = run_tool(GL_SP_SNAPSHOT, {"--size", "48x32", "--out", path("pipe")});
    close(held);
    reader.join();
    ASSERT_TRUE(run.exited && run.exit_code == 0) << run.err;
    EXPECT_TRUE(S_ISFIFO(lstat_of(path("pipe")).st_mode)) << "the FIFO was replaced";
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
    const std::string copy = path("copy.png");
    {
        std::ofstream(copy, std::ios::binary) << received;
    }
    rgb_image image;
    std::string error;
    ASSERT_TRUE(read_png(copy, image, error)) << error;
    EXPECT_EQ(image.width, 48);
    EXPECT_EQ(image.height, 32);
}

// Each name of standard output, into a pipe (as `--out /dev/stdout | display`)
// and into a file the shell opened: the picture arrives whole, nothing is
// made beside it. /dev/stdout itself is a link to /proc/self/fd/1; the test
// uses a link of its own made the same way, so that a tool that replaced the
// link would break only the test's folder, not the system's /dev.
TEST_F(SnapshotOutput, StandardOutputByEachOfItsNamesGetsThePicture)
{
    fs::create_symlink("/proc/self/fd/1", dir_ / "stdout");
    for (const std::string& name : {path("stdout"), std::string("/dev/fd/1"), std::string("/proc/self/fd/1")}) {
        SCOPED_TRACE(name);
        const tool_result piped = run_tool(GL_SP_SNAPSHOT, {"--size", "20x10", "--out", name});
        ASSERT_TRUE(piped.exited && piped.exit_code == 0) << piped.err;
        const std::string copy = path("copy.png");
        {
            std::ofstream(copy, std::ios::binary) << piped.out;
        }
        rgb_image image;
        std::string error;
        ASSERT_TRUE(read_png(copy, image, error)) << error;
        EXPECT_EQ(image.width, 20);
        EXPECT_EQ(image.height, 10);

        const tool_result redirected = run_in_shell("exec \"$0\" \"$@\" >" + path("shell.png"), GL_SP_SNAPSHOT,
                                                    {"--size", "20x10", "--out", name});
        ASSERT_TRUE(redirected.exited && redirected.exit_code == 0) << redirected.err;
        EXPECT_EQ(contents(path("shell.png")), piped.out);
        EXPECT_EQ(entries(), (std::vector<std::string>{"copy.png", "shell.png", "stdout"}));
        EXPECT_EQ(link_of(path("stdout")), "/proc/self/fd/1");
    }
}

// ---------------------------------------------------------------------------
// Interruptions: a signal while the picture is written removes the temporary
// file, keeps the old picture whole, and the tool dies of that signal.

class Interrupted : public SnapshotOutput, public ::testing::WithParamInterface<int> {};

TEST_P(Interrupted, WhileWritingLeavesTheOldFileAndNoTemporary)
{
    const int signal_number = GetParam();
    write_text(path("big.png"), "the old picture");
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null_fd, 0);
    // A 36-megapixel picture takes a second or more to encode.
    const int pid = start_tool(GL_SP_SNAPSHOT, {"--size", "6000x6000", "--out", path("big.png")}, null_fd, null_fd);
    close(null_fd);
    ASSERT_GT(pid, 0);

    // Waits for the temporary file to appear beside the old one.
    int status = 0;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (entries().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(ended) << "the tool ended before it wrote anything";
    ASSERT_EQ(entries().size(), 2u) << "no temporary file appeared";
    kill(pid, signal_number);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << "did not die of signal " << signal_number << " (status " << status << ")";
    EXPECT_EQ(entries(), std::vector<std::string>{"big.png"}) << "a temporary file was left behind";
    EXPECT_EQ(contents(path("big.png")), "the old picture");
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// ---------------------------------------------------------------------------
// Limits

// A file-size limit (8 blocks of 512 or 1024 bytes) that cuts the file,
// with SIGXFSZ at its default action (which would end the process) or
// ignored: one line saying "File too large", exit 1, no temporary file, the
// old file whole.
struct size_limit_case {
    const char* what;
    std::string script;
    std::string tool;
    std::vector<std::string> args;  // NAME stands for the old file
};
void PrintTo(const size_limit_case& c, std::ostream* os) { *os << c.what; }

class FileSizeLimit : public SnapshotOutput, public ::testing::WithParamInterface<size_limit_case> {};

TEST_P(FileSizeLimit, FailsInOneLineAndKeepsTheOldFile)
{
    const size_limit_case& c = GetParam();
    const std::string name = c.tool == GL_SP_SNAPSHOT ? "old.png" : "old.vti";
    write_text(path(name), "the old file");
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "NAME" ? path(name) : a);
    const tool_result run = run_in_shell(c.script, c.tool, args);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal;
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(one_line(run.err)) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(entries(), std::vector<std::string>{name}) << "a temporary file was left behind";
    EXPECT_EQ(contents(path(name)), "the old file");
}

const std::string limit_default = "ulimit -f 8 && ulimit -c 0 && exec \"$0\" \"$@\"";
const std::string limit_ignored = "ulimit -f 8 && trap '' XFSZ && exec \"$0\" \"$@\"";

// The default picture is about 47 kB; the grid of 41 points some 3 MB.
INSTANTIATE_TEST_SUITE_P(
    Limits, FileSizeLimit,
    ::testing::Values(
        size_limit_case{"snapshot_signal_at_its_default", limit_default, GL_SP_SNAPSHOT, {"--out", "NAME"}},
        size_limit_case{"snapshot_signal_ignored", limit_ignored, GL_SP_SNAPSHOT, {"--out", "NAME"}},
        size_limit_case{"export_signal_at_its_default", limit_default, GL_SP_EXPORT, {"--grid", "41", "--out", "NAME"}},
        size_limit_case{"export_signal_ignored", limit_ignored, GL_SP_EXPORT, {"--grid", "41", "--out", "NAME"}}),
    [](const ::testing::TestParamInfo<size_limit_case>& info) { return std::string(info.param.what); });

TEST_F(SnapshotOutput, TooLittleMemorySaysHowMuchAndLeavesNothing)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
#endif
    // 2 GB of address space; 16384x16384 needs 14 bytes a pixel. No core file.
    const tool_result run = run_in_shell("ulimit -v 2097152 && ulimit -c 0 && exec \"$0\" \"$@\"", GL_SP_SNAPSHOT,
                                         {"--size", "16384x16384", "--out", path("big.png")}, 120.0);
    ASSERT_TRUE(run.exited) << "killed by signal " << run.signal << ": " << run.err;
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "gl_sp_snapshot: not enough memory for a 16384x16384 picture: about 3584 MB needed\n");
    EXPECT_TRUE(entries().empty());

    // --help gives the same figure before anyone runs out.
    const tool_result help = run_tool(GL_SP_SNAPSHOT, {"--help"});
    ASSERT_TRUE(help.exited && help.exit_code == 0) << help.err;
    EXPECT_NE(help.out.find("16384x16384 about 3584 MB"), std::string::npos) << help.out;
}

}  // namespace
