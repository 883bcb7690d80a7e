// Writes that can be given up, into a real FIFO: one with no reader waits for
// one and ends soon after it is cancelled, leaving no file; one whose reader
// takes nothing more once the pipe is full ends the same way; with a reader
// that reads, every byte arrives.

#include "export/output_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class CancellableWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = (fs::temp_directory_path() / "gl_sp_output_file.XXXXXX").string();
        ASSERT_NE(mkdtemp(dir_.data()), nullptr);
        fifo_ = dir_ + "/out.png";
        ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes `bytes` into the FIFO, cancelled `after` from now; the error,
    // empty when written, and how long the write took.
    std::string write_cancelled_after(const std::string& bytes, std::chrono::milliseconds after,
                                      std::chrono::milliseconds& took)
    {
        std::atomic<bool> cancel{false};
        std::atomic<bool> ended{false};
        std::thread canceller([&] {
            const auto until = std::chrono::steady_clock::now() + after;
            while (!ended.load() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
            if (!ended.load()) cancel.store(true);
        });
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        const bool ok = write_output_file(
            fifo_,
            [&](std::FILE* stream, std::string& reason) {
                if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return true;
                reason = "short write";
                return false;
            },
            error, cancel);
        took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ended.store(true);
        canceller.join();
        EXPECT_EQ(ok, error.empty());
        return error;
    }

    std::string dir_, fifo_;
};

}  // namespace

TEST_F(CancellableWrite, WithNoReaderEndsWhenCancelled)
{
    std::chrono::milliseconds took{};
    const std::string error = write_cancelled_after("picture", 300ms, took);
    EXPECT_EQ(error, "cannot write '" + fifo_ + "': the write was cancelled");
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 2000ms) << "the write did not end soon after it was cancelled";
    EXPECT_TRUE(fs::is_fifo(fifo_)) << "the FIFO was replaced";
}

TEST_F(CancellableWrite, WithAReaderThatTakesNoMoreEndsWhenCancelled)
{
    // Open but never read: the pipe fills after its 64 kB.
    const int reader = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::chrono::milliseconds took{};
    const std::string error = write_cancelled_after(std::string(4 << 20, 'x'), 300ms, took);
    close(reader);
    EXPECT_EQ(error, "cannot write '" + fifo_ + "': the write was cancelled");
    EXPECT_LT(took, 2000ms) << "the write did not end soon after it was cancelled";
}

TEST_F(CancellableWrite, AReaderThatComesGetsEveryByte)
{
    const std::string bytes(1 << 20, 'p');
    std::string got;
    std::thread reader([&] {
        std::this_thread::sleep_for(200ms);  // after the writer has begun to wait
        const int fd = open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
        close(fd);
    });
    std::chrono::milliseconds took{};
    const std::string error = write_cancelled_after(bytes, 20000ms, took);
    reader.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(got.size(), bytes.size());
    EXPECT_TRUE(got == bytes);
}
