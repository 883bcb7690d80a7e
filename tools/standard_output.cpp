/*
 * Ends a tool's standard output by flushing, checking and closing it, so that a late write failure
 * still changes the exit code.
 */
#include "tools/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void standard_output::note_failure()
{
    // EIO stands in for an errno of 0, since a zero error_ means no failure.
    if (!error_) error_ = errno ? errno : EIO;
}

int standard_output::finish(int code)
{
    if (std::fflush(stdout) != 0) note_failure();
    if (std::ferror(stdout)) note_failure();
    if (std::fclose(stdout) != 0) note_failure();
    if (!failed()) return code;
    std::fprintf(stderr, "%s: cannot write standard output: %s\n", program_, std::strerror(error_));
    return 1;
}
