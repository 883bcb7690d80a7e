/*
 * Opens a pseudo-terminal pair, keeps both ends until destruction, and collects with a time limit
 * what arrives at the reader end.
 */
#include "tests/support/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace test_support {

pseudo_terminal::pseudo_terminal()
{
    reader = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Returning here leaves `terminal` at -1, so ok() is false, and the destructor still closes a
    // `reader` that did open.
    if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) return;
    const char* name = ptsname(reader);
    if (name) terminal = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw: what the program writes arrives byte for byte ("\n" not made "\r\n").
    termios mode{};
    if (terminal >= 0 && tcgetattr(terminal, &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(terminal, TCSANOW, &mode);
    }
}

pseudo_terminal::~pseudo_terminal()
{
    if (terminal >= 0) close(terminal);
    if (reader >= 0) close(reader);
}

bool pseudo_terminal::read_some(std::string& text, double seconds)
{
    pollfd fd = {reader, POLLIN, 0};
    // A timeout or a failed poll also returns true with `text` unchanged, so true does not mean
    // that bytes came.
    if (poll(&fd, 1, static_cast<int>(seconds * 1000)) <= 0) return true;
    char buf[4096];
    const ssize_t got = read(reader, buf, sizeof buf);
    if (got <= 0) return false;
    text.append(buf, static_cast<size_t>(got));
    return true;
}

}  // namespace test_support
