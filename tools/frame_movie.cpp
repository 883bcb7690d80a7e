/*
 * Looks for ffmpeg on PATH and runs it as a child to turn numbered PNG frames into one video.
 * encode_frames() reserves a temporary name, forks, waits for the child and renames the result;
 * once the temporary file exists, each failing return removes it first. An earlier file at the
 * output path is therefore kept until the final rename replaces it.
 */
#include "tools/frame_movie.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool ffmpeg_on_path()
{
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string folders(path);
    size_t start = 0;
    // The <= lets a trailing empty entry count: for "/a:" start reaches 3, the length, and the
    // last pass checks the current folder, which is what an empty entry of PATH stands for.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/ffmpeg";
        struct stat st;
        // A folder can pass the X_OK test too, hence the check for a regular file.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

namespace {

std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool encode_frames(const std::string& folder, int frames, int rate, const std::string& out, std::string& error)
{
    struct stat st;
    // The final rename would replace a device or a pipe instead of writing to it.
    if (stat(out.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = out + ": not a regular file";
        return false;
    }
    // In the output's own folder, because rename() cannot cross file systems; the 4 given to
    // mkstemps() is the length of ".mp4".
    std::string temporary = folder_of(out) + "/.gl_sp.XXXXXX.mp4";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
        error = out + ": " + std::strerror(errno);
        return false;
    }
    // The empty file stays to hold the name, so ffmpeg needs -y to write over it.
    close(fd);
    temporary = name.data();
    const std::string input = folder + "/frame_%04d.png";
    const std::string rate_text = std::to_string(rate);
    const std::string count_text = std::to_string(frames);
    // Even sides for yuv420p; -nostdin so that it never reads the terminal.
    const char* const args[] = {"ffmpeg",
                                "-nostdin",
                                "-loglevel",
                                "error",
                                "-y",
                                "-framerate",
                                rate_text.c_str(),
                                "-i",
                                input.c_str(),
                                "-frames:v",
                                count_text.c_str(),
                                "-vf",
                                "pad=ceil(iw/2)*2:ceil(ih/2)*2",
                                "-c:v",
                                "libx264",
                                "-pix_fmt",
                                "yuv420p",
                                "-f",
                                "mp4",
                                temporary.c_str(),
                                nullptr};
    const pid_t child = fork();
    if (child < 0) {
        unlink(temporary.c_str());
        error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // ends with this process
        execvp("ffmpeg", const_cast<char* const*>(args));
        // Reached when execvp() fails. _exit() skips the exit handlers and buffered output copied
        // from the parent, which then reports exit status 127.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        unlink(temporary.c_str());
        error = WIFEXITED(status) ? "ffmpeg failed with exit status " + std::to_string(WEXITSTATUS(status))
                                  : "ffmpeg ended by signal " + std::to_string(WTERMSIG(status));
        return false;
    }
    if (rename(temporary.c_str(), out.c_str()) != 0) {
        // Read before unlink(), which may change errno.
        error = out + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
