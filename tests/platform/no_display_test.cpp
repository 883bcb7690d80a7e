// Without an X display the application exits with one clear line, not Qt's
// abort.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct NoDisplayCase {
    const char* name;
    const char* display;  // null: DISPLAY unset
    const char* mention;  // the line names the cause
};

void PrintTo(const NoDisplayCase& c, std::ostream* os)
{
    *os << c.name;
}


class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, ExitsWithOneLine)
{
    const NoDisplayCase& c = GetParam();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            v.rfind("WAYLAND_DISPLAY=", 0) == 0)
            continue;
        env.push_back(v);
    }
    if (c.display)
        env.push_back(std::string("DISPLAY=") + c.display);
    std::vector<char*> envp;
    for (auto& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    char probe[] = NO_DISPLAY_PROBE;
    char* argv[] = {probe, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, probe, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    std::string err;
    char buf[512];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;)
        err.append(buf, size_t(n));
    close(pipeFd[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    ASSERT_TRUE(WIFEXITED(status)) << "the probe did not exit normally; stderr: " << err;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("gl_sp: cannot open"), std::string::npos) << err;
    EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay,
                         ::testing::Values(NoDisplayCase{"Unset", nullptr, "DISPLAY is not set"},
                                           NoDisplayCase{"NoServer", ":977", "\":977\""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
