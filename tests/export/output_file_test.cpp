// write_output_file in process, one kind of name at a time: what a new name,
// a regular file, a link, a hard-linked file and a FIFO get, which kinds are
// refused, and that a body that fails or throws leaves the old file whole and
// no temporary file behind.
//
// Contents: the fixture; names written; names refused; failures; threads.

#include "export/output_file.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// The fixture: a fresh folder per test, and a body that writes given bytes.

std::string contents(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, just as an empty file does, so tests
    // that care whether a name exists also compare entries().
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes have reached the file
// before the caller's next line. An existing file is truncated first.
void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct stat lstat_of(const fs::path& path)
{
    struct stat info {};
    // lstat looks at a link itself, not at what it names. On failure the mode is 0, which no
    // S_ISREG or S_ISFIFO test accepts, so a missing name fails the check that follows.
    if (lstat(path.c_str(), &info) != 0) info.st_mode = 0;
    return info;
}

// Bytes that no old file holds, longer than a pipe's buffer so that a FIFO's
// reader must drain it while it is written.
const std::string& new_bytes()
{
    static const std::string bytes = [] {
        std::string b(300000, '\0');
        // The step 7 has no factor in common with 26, so the letters run a, h, o, v, c and so on
        // through all 26 before they repeat. A lost block of 4096 bytes shifts the pattern by 14
        // places, so the comparison sees the damage in the bytes as well as in the length.
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>('a' + (i * 7) % 26);
        return b;
    }();
    return bytes;
}

bool write_bytes(const std::string& path, const std::string& bytes, std::string& error)
{
    return write_output_file(
        path,
        [&](std::FILE* stream, std::string&) {
            // A full count only says that the stream took the bytes; some may still sit in its
            // buffer, and an error in writing those comes up later, when it is flushed. The body
            // gives no reason of its own.
            return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
        },
        error);
}

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "gl_sp_output_file_test.XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable string. dir_ is set only once
        // the folder exists.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Every entry under the folder, sub-folders' as "sub/name", sorted. Links
    // are listed, never followed.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        list(dir_, names);
        // A directory iterator promises no order; sorting lets tests compare the whole list with
        // ==.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;

private:
    void list(const fs::path& folder, std::vector<std::string>& names) const
    {
        for (const auto& e : fs::directory_iterator(folder)) {
            // Names are relative to dir_, not to the folder being listed, so a file found one
            // level down reads "sub/pic".
            names.push_back(e.path().lexically_relative(dir_).string());
            // symlink_status does not follow links, so a link to a folder is listed but not
            // entered, and a loop of links cannot trap the recursion.
            if (e.symlink_status().type() == fs::file_type::directory) list(e.path(), names);
        }
    }
};

// ---------------------------------------------------------------------------
// Names written

TEST_F(OutputFile, ANewNameGetsTheBytesAndTheModeOfTheUmask)
{
    // The masks give 0644, 0640 and 0666. The last two would expose a writer that used a fixed
    // 0644 or kept a temporary file's private mode. Each mask gets its own name, so no file is
    // already there to lend its mode.
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
        const std::string name = path("new" + std::to_string(mask));
        const mode_t saved = umask(mask);
        std::string error;
        const bool ok = write_bytes(name, "bytes", error);
        // The umask belongs to the whole process, so it is put back before the first assertion
        // that could leave the test.
        umask(saved);
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(contents(name), "bytes");
        EXPECT_EQ(lstat_of(name).st_mode & 07777, 0666 & ~mask) << "umask " << std::oct << mask;
    }
}

TEST_F(OutputFile, AReplacedFileKeepsItsModeAndOwnerAndOldReadersKeepTheOldBytes)
{
    const std::string name = path("out");
    write_text(name, "old");
    // Root may give the file away, and so tests that the owner is copied; the
    // set-user-ID bit of an executable survives only when chown comes first.
    const bool root = geteuid() == 0;
    // Neither mode is what a usual umask gives a new file, so finding it afterwards shows that it
    // was copied from the old one.
    const mode_t mode = root ? 04750 : 0604;
    if (root) {
        ASSERT_EQ(chown(name.c_str(), 1234, 2345), 0) << std::strerror(errno);
    }
    // The mode is set after the owner because chown may clear the set-user-ID bit, which would
    // spoil the test's own starting point.
    ASSERT_EQ(chmod(name.c_str(), mode), 0);
    const struct stat before = lstat_of(name);
    // Opened before the write, this descriptor holds on to the old file once its name has gone to
    // the new one. It also keeps the old inode in use, so the new file cannot be given the same
    // number and the inode comparison below can be relied on.
    const int old_reader = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(old_reader, 0);

    std::string error;
    ASSERT_TRUE(write_bytes(name, new_bytes(), error)) << error;

    const struct stat after = lstat_of(name);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place instead of renamed over";
    EXPECT_EQ(contents(name), new_bytes());
    // Four zero bytes for a read of three: the last stays as the terminator that EXPECT_STREQ
    // needs.
    char old[4] = {};
    EXPECT_EQ(read(old_reader, old, 3), 3);
    EXPECT_STREQ(old, "old") << "a reader of the old file saw the new bytes";
    close(old_reader);
    EXPECT_EQ(entries(), std::vector<std::string>{"out"}) << "a temporary file was left";
}

TEST_F(OutputFile, SymbolicLinksWriteTheFileTheyFinallyNameAndStay)
{
    // out -> sub/link (relative, read from out's folder), sub/link -> pic
    // (relative, read from sub/), abs -> the absolute name of sub/pic.
    fs::create_directory(dir_ / "sub");
    write_text(dir_ / "sub/pic", "old");
    ASSERT_EQ(chmod(path("sub/pic").c_str(), 0640), 0);
    fs::create_symlink("pic", dir_ / "sub/link");
    fs::create_symlink("sub/link", dir_ / "out");
    fs::create_symlink(dir_ / "sub/pic", dir_ / "abs");
    // The file this link names does not exist, but its folder does, so the write should make
    // sub/not_yet and not replace the link.
    fs::create_symlink("sub/not_yet", dir_ / "dangling");

    for (const char* name : {"out", "abs"}) {
        std::string error;
        // The link's name is added to the bytes so that the second pass cannot succeed on what the
        // first one left.
        const std::string bytes = new_bytes() + name;
        ASSERT_TRUE(write_bytes(path(name), bytes, error)) << error;
        EXPECT_EQ(contents(dir_ / "sub/pic"), bytes) << "through " << name;
        EXPECT_EQ(lstat_of(dir_ / "sub/pic").st_mode & 07777, 0640u);
    }
    std::string error;
    ASSERT_TRUE(write_bytes(path("dangling"), "made", error)) << error;
    EXPECT_EQ(contents(dir_ / "sub/not_yet"), "made");

    // The text of each link is compared, since entries() shows only that a name exists and not
    // whether it still leads to the same place.
    EXPECT_EQ(fs::read_symlink(dir_ / "out"), "sub/link");
    EXPECT_EQ(fs::read_symlink(dir_ / "sub/link"), "pic");
    EXPECT_EQ(fs::read_symlink(dir_ / "dangling"), "sub/not_yet");
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"abs", "dangling", "out", "sub", "sub/link", "sub/not_yet", "sub/pic"}));
}

TEST_F(OutputFile, AHardLinkedFileIsWrittenInPlaceUnderEveryName)
{
    write_text(dir_ / "out", "old");
    fs::create_hard_link(dir_ / "out", dir_ / "other");
    const ino_t inode = lstat_of(dir_ / "out").st_ino;

    std::string error;
    ASSERT_TRUE(write_bytes(path("out"), new_bytes(), error)) << error;
    // A rename would give "out" a new inode and leave "other" with the old bytes; the same inode,
    // a link count of 2 and the new bytes under the other name rule that out.
    EXPECT_EQ(lstat_of(dir_ / "out").st_ino, inode);
    EXPECT_EQ(lstat_of(dir_ / "out").st_nlink, 2u);
    EXPECT_EQ(contents(dir_ / "other"), new_bytes());
    // Shorter bytes shorten the file: the copy truncates it first.
    ASSERT_TRUE(write_bytes(path("other"), "short", error)) << error;
    // The file held 300000 bytes before this write of five, so any tail left behind would show
    // here.
    EXPECT_EQ(contents(dir_ / "out"), "short");
    EXPECT_EQ(entries(), (std::vector<std::string>{"other", "out"}));
}

TEST_F(OutputFile, AFifoIsWrittenIntoWhileItsReaderDrainsItAndStays)
{
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    std::string got;
    std::thread reader([&] {
        // This open blocks until a writer opens the FIFO, and the loop below ends when read
        // returns 0, after the last writer has closed it. got belongs to this thread until the
        // join.
        const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
        close(fd);
    });
    std::string error;
    // The result is kept and asserted only after the join: leaving the test here would destroy a
    // thread that is still joinable, which ends the whole program.
    const bool ok = write_bytes(fifo, new_bytes(), error);
    // A reader still waiting for a writer (the FIFO was never opened) is let go.
    const int release = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // With no reader left, a non-blocking open for writing fails, so there is nothing to close.
    // With one still waiting, the open lets it through and this close gives it end of file.
    if (release >= 0) close(release);
    reader.join();
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(got.size(), new_bytes().size());
    EXPECT_TRUE(got == new_bytes()) << "the reader got other bytes";
    EXPECT_TRUE(S_ISFIFO(lstat_of(fifo).st_mode)) << "the FIFO was replaced";
    EXPECT_EQ(entries(), std::vector<std::string>{"fifo"});
}

TEST_F(OutputFile, TheLongestLegalNameIsWritten)
{
    // 255 bytes is the usual limit for one name on Linux. A temporary name made by adding to this
    // one would be too long, so the test also holds the writer to a temporary name that does not
    // grow with the target's.
    const std::string name(255, 'n');
    std::string error;
    ASSERT_TRUE(write_bytes(path(name), "bytes", error)) << error;
    EXPECT_EQ(contents(dir_ / name), "bytes");
    EXPECT_EQ(entries(), std::vector<std::string>{name});
}

// ---------------------------------------------------------------------------
// Names refused: one line "cannot write 'NAME': REASON", the body never run,
// and the folder as it was.

struct refused_case {
    const char* what;
    // Prepares the folder before the write. It is a plain function pointer, so the lambdas in the
    // table can capture nothing and get the folder as their argument.
    void (*make)(const fs::path& dir);
    std::string name;
    std::string reason;
};

// GoogleTest finds this by argument type and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const refused_case& c, std::ostream* os) { *os << c.what; }

void make_socket(const fs::path& dir)
{
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = (dir / "out").string();
    // Strictly less, so that the terminating zero copied below also fits in sun_path.
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    // Closing the descriptor does not remove the name that bind made, so the socket file stays for
    // the test.
    close(s);
}

const refused_case refused_cases[] = {
    {"a directory", [](const fs::path& d) { fs::create_directory(d / "out"); }, "out", "it is a directory"},
    {"a socket", make_socket, "out", "it is a socket"},
    {"a name in a missing folder", [](const fs::path&) {}, "missing/out", "No such file or directory"},
    {"a link into a missing folder", [](const fs::path& d) { fs::create_symlink("missing/out", d / "out"); }, "out",
     "No such file or directory"},
    {"a name one byte over the longest", [](const fs::path&) {}, std::string(256, 'n'), "File name too long"},
    {"a loop of links",
     [](const fs::path& d) {
         // a names b and b names a, so following either never reaches a file. A link may be made
         // before its target exists.
         fs::create_symlink("b", d / "a");
         fs::create_symlink("a", d / "b");
     },
     "a", "Too many levels of symbolic links"},
};

class Refused : public OutputFile, public ::testing::WithParamInterface<refused_case> {};

TEST_P(Refused, NamesTheFileAndTheReasonAndTouchesNothing)
{
    const refused_case& c = GetParam();
    c.make(dir_);
    // A failed ASSERT inside make returns only from make, so the test must stop itself here.
    if (HasFatalFailure()) return;
    // Taken after make, so that what the case itself put there counts as part of the untouched
    // folder.
    const std::vector<std::string> before = entries();
    bool ran = false;
    std::string error;
    const std::string name = path(c.name);
    EXPECT_FALSE(write_output_file(
        name,
        [&](std::FILE*, std::string&) {
            ran = true;
            return true;
        },
        error));
    EXPECT_FALSE(ran) << "the body was run";
    EXPECT_EQ(error, "cannot write '" + name + "': " + c.reason);
    EXPECT_EQ(entries(), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Refused, ::testing::ValuesIn(refused_cases), test_support::case_name<refused_case>);

TEST(OutputFileDevice, AFullDeviceFailsWhenTheBytesAreFlushed)
{
    std::string error;
    // Five bytes fit in the stream's buffer, so fwrite in the body reports success and the error
    // appears only when they are flushed. The writer must check that step too, or this would pass
    // for a written file.
    EXPECT_FALSE(write_bytes("/dev/full", "bytes", error));
    EXPECT_EQ(error, "cannot write '/dev/full': No space left on device");
    EXPECT_TRUE(write_bytes("/dev/null", new_bytes(), error)) << error;
}

// ---------------------------------------------------------------------------
// Failures: a body that gives up or throws. The bytes went to a temporary
// ".gl_sp.XXXXXX" beside the file finally written; afterwards the old file is
// whole and the temporary gone.

struct failure_target {
    const char* what;
    void (*make)(const fs::path& dir);
    std::string name;        // what is written
    std::string final_name;  // the file the bytes go to
    std::string old;         // its contents before, "" for none
};

void PrintTo(const failure_target& t, std::ostream* os) { *os << t.what; }

const failure_target failure_targets[] = {
    {"a new name", [](const fs::path&) {}, "out", "out", ""},
    {"a regular file", [](const fs::path& d) { write_text(d / "out", "old"); }, "out", "out", "old"},
    {"a hard-linked file",
     [](const fs::path& d) {
         write_text(d / "out", "old");
         fs::create_hard_link(d / "out", d / "other");
     },
     "out", "out", "old"},
    {"a link into a sub-folder",
     [](const fs::path& d) {
         fs::create_directory(d / "sub");
         write_text(d / "sub/pic", "old");
         fs::create_symlink("sub/pic", d / "out");
     },
     "out", "sub/pic", "old"},
};

enum class give_up { return_false, throw_exception };

void PrintTo(give_up how, std::ostream* os) { *os << (how == give_up::throw_exception ? "throws" : "fails"); }

class FailedBody : public OutputFile, public ::testing::WithParamInterface<std::tuple<failure_target, give_up>> {};

TEST_P(FailedBody, LeavesTheOldFileWholeAndNoTemporary)
{
    const auto& [target, how] = GetParam();
    target.make(dir_);
    const std::vector<std::string> before = entries();
    // For the link case this is sub/, not the folder that holds the link. A rename cannot cross
    // file systems, so the temporary has to lie beside the file the link finally names.
    const fs::path folder = (dir_ / target.final_name).parent_path();
    std::vector<std::string> temporaries;  // what the body saw beside the final file
    auto body = [&](std::FILE* stream, std::string& reason) {
        // The folder is listed while the body runs, since the temporary is expected to exist only
        // during the write.
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(".gl_sp.", 0) == 0) temporaries.push_back(name);
        }
        std::fwrite(new_bytes().data(), 1, new_bytes().size(), stream);
        // Flushing pushes all the bytes out of the stream before the body gives up, so the old
        // file is tested against a write that really took place.
        std::fflush(stream);
        if (how == give_up::throw_exception) throw std::runtime_error("thrown");
        reason = "the body gave up";
        return false;
    };
    std::string error;
    if (how == give_up::throw_exception) {
        // The exception must reach the caller with its own type; error is not checked in this
        // case.
        EXPECT_THROW(write_output_file(path(target.name), body, error), std::runtime_error);
    } else {
        EXPECT_FALSE(write_output_file(path(target.name), body, error));
        EXPECT_EQ(error, "cannot write '" + path(target.name) + "': the body gave up");
    }
    // An ASSERT, because the next line reads temporaries[0].
    ASSERT_EQ(temporaries.size(), 1u) << "the bytes did not go to one temporary beside " << target.final_name;
    EXPECT_EQ(temporaries[0].size(), std::string(".gl_sp.XXXXXX").size()) << temporaries[0];
    EXPECT_EQ(entries(), before) << "a temporary file was left, or a file made";
    // For a new name there are no old contents to compare; the entries() check above already shows
    // that no file was made.
    if (!target.old.empty()) {
        EXPECT_EQ(contents(dir_ / target.final_name), target.old);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FailedBody,
                         ::testing::Combine(::testing::ValuesIn(failure_targets),
                                            ::testing::Values(give_up::return_false, give_up::throw_exception)),
                         [](const auto& info) {
                             // Test names should hold only letters, digits and underscores, so "a
                             // hard-linked file" with a throwing body becomes
                             // "a_hard_linked_file_throws".
                             std::string name = std::get<0>(info.param).what;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name + (std::get<1>(info.param) == give_up::throw_exception ? "_throws" : "_fails");
                         });

// ---------------------------------------------------------------------------
// Threads: more files written at once than the signal handler has slots for
// (those beyond it are only not removed by a signal); each gets its own bytes.

TEST_F(OutputFile, ThreadsWritingDifferentFilesAtOnceEachGetTheirOwn)
{
    constexpr int writers = 20;
    constexpr int rounds = 3;
    auto bytes_of = [](int t, int round) {
        // Thread and round can both be read from the bytes: thread 3 in round 2 writes 1003 times
        // 'd' and then '2'. Bytes from another thread differ in letter and length, those from
        // another round in the last character.
        return std::string(1000 + t, static_cast<char>('a' + t)) + char('0' + round);
    };
    std::vector<std::string> errors(writers);
    // Counts the rounds that succeeded. Each thread writes only its own element, which is allowed
    // for int; a vector<bool> packs its elements together, and such writes would race.
    std::vector<int> ok(writers, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < writers; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < rounds; ++round) {
                ok[t] += write_bytes(path("file" + std::to_string(t)), bytes_of(t, round), errors[t]);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<std::string> expected;
    for (int t = 0; t < writers; ++t) {
        EXPECT_EQ(ok[t], rounds) << errors[t];
        // Each round replaces the file of the one before, so only the bytes of the last round,
        // ending in '2', may remain.
        EXPECT_EQ(contents(dir_ / ("file" + std::to_string(t))), bytes_of(t, rounds - 1));
        expected.push_back("file" + std::to_string(t));
    }
    // Sorted as text, file10 comes before file2, which is the order entries() returns.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected) << "a temporary file was left";
}

}  // namespace
