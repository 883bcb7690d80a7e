// gl_sp_frame: draws one frame against the recording GL and prints every GL
// call, one per line, or with --summary the number of glyphs of each kind.
//
//   gl_sp_frame [--summary] [NAME=VALUE ...]
//
// With field_lines=1 the summary also counts the traced lines of each field
// ("B field line", "J field line"), one per GL_LINE_STRIP.
//
// A bad argument prints one line naming it and exits 2; nothing is drawn. When
// standard output cannot take the text (disk full, closed, over a file-size
// limit), or there is not the memory for the frame's traced lines, it prints
// one line saying so and exits 1; so it does, before drawing, for a dump into
// a regular file that cannot fit its disk's free space. When standard error is a
// terminal and the frame will take more than about two seconds, a progress
// bar there shows the share of grid points done and the time left.

#include "glrecord/glrecord.h"
#include "render/settings/bad_argument.h"
#include "render/frame/kind_counter.h"
#include "render/settings/settings_args.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "render/settings/frame_control.h"
#include "render/frame/frame_field_lines.h"
#include "render/kept/traced_compute.h"
#include "render/frame/frame_layout.h"
#include "tools/frame_progress.h"
#include "tools/output_room.h"
#include "tools/standard_output.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <string>
#include <vector>

namespace {

// Prints each call as it arrives, so a large frame needs no memory for it.
class printing_sink : public glrecord::sink {
public:
    explicit printing_sink(standard_output& output) : output_(output) {}

    void on_call(const glrecord::gl_record& record) override
    {
        if (output_.failed()) return;
        line_ = glrecord::format_record(record);
        line_ += '\n';
        if (std::fwrite(line_.data(), 1, line_.size(), stdout) != line_.size()) output_.note_failure();
    }

private:
    standard_output& output_;
    std::string line_;
};

void usage(FILE* out)
{
    std::fprintf(out, "usage: gl_sp_frame [--summary] [NAME=VALUE ...]\n%s", setting_words_help().c_str());
}

// The fewest bytes one glyph's calls print: a colour, glBegin, two vertices
// and glEnd of one digit each ("glColor3fv 1 0 0", "glVertex3f 0 0 0", ...).
constexpr int64_t least_dump_bytes_per_glyph = 17 + 17 + 2 * 17 + 6;

// Whether a dump into a regular file fits its disk, looked at before the
// frame is drawn: its glyphs (traced lines add theirs) at their fewest bytes.
// False, with the line printed, when it cannot.
bool dump_fits()
{
    struct stat out {};
    struct statvfs room {};
    if (fstat(1, &out) != 0 || !S_ISREG(out.st_mode) || fstatvfs(1, &room) != 0) return true;
    display_values sure = read_display_values();
    if (!lay_out_frame(sure).counted) {
        std::fprintf(stderr,
                     "gl_sp_frame: the frame has too many glyphs to count (more than %lld): no file can hold "
                     "its dump\n",
                     static_cast<long long>(std::numeric_limits<int64_t>::max()));
        return false;
    }
    if (sure.field_lines) sure.follow_b = sure.follow_j = false;
    const int64_t glyphs = lay_out_frame(sure).glyphs;
    const __int128 bytes = static_cast<__int128>(glyphs) * least_dump_bytes_per_glyph;
    const __int128 free = static_cast<__int128>(room.f_bavail) * room.f_frsize;
    if (bytes <= free) return true;
    const auto clamp = [](__int128 v) {
        return v > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(v);
    };
    std::fprintf(stderr,
                 "gl_sp_frame: the dump of the frame's %lld glyphs takes at least %s, and standard output's "
                 "disk has %s free\n",
                 static_cast<long long>(glyphs), size_text(clamp(bytes)).c_str(), size_text(clamp(free)).c_str());
    return false;
}

// Draws the frame with the control; false, with the line printed, when there
// is not the memory for it (its traced lines are all it allocates).
// Runs the frame's work with its progress bar; running out of memory is one
// line and false.
template <class work>
bool run_or_say(frame_control& control, work&& run)
{
    try {
        const frame_progress progress("gl_sp_frame", control);
        run();
        return true;
    } catch (const std::bad_alloc&) {
        glrecord::set_sink(nullptr);
        std::fprintf(stderr,
                     "gl_sp_frame: not enough memory for the frame's traced lines: up to about %lld MB needed\n",
                     static_cast<long long>((line_tracer_bytes + (int64_t{1} << 20) - 1) >> 20));
        return false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit (ulimit -f) a write fails with EFBIG, which is
    // reported, instead of ending the process silently.
    std::signal(SIGXFSZ, SIG_IGN);
    standard_output output("gl_sp_frame");
    bool summary = false;
    std::vector<char*> words;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--summary") == 0) {
            summary = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return output.finish(0);
        } else if (std::strncmp(argv[i], "--", 2) == 0) {
            std::fprintf(stderr, "gl_sp_frame: %s\n", bad_argument(argv[i], "unknown option (see --help)").c_str());
            return 2;
        } else {
            words.push_back(argv[i]);
        }
    }
    std::string error;
    if (!apply_setting_words(static_cast<int>(words.size()), words.data(), error)) {
        std::fprintf(stderr, "gl_sp_frame: %s\n", error.c_str());
        return 2;
    }

    // The frame counts its grid points for the bar a terminal shows; its
    // calls are the same with the control as without.
    frame_control control;
    if (summary) {
        // The counts come from the frame's items; nothing is drawn.
        kind_counter counter;
        if (!run_or_say(control, [&] { walk_frame(read_display_values(), counter, &control); })) return 1;
        // The traced lines' counts only where they replace the chains.
        const bool lines = read_setting(setting::field_lines);
        for (int slot = 0; slot < glyph_kinds::count; ++slot) {
            const glyph_kind_info& kind = glyph_kinds::at(slot);
            if (kind.line && !lines) continue;
            if (kind.seeded) continue;  // a frame of the grid has none
            if (std::printf("%s: %lld\n", kind.printed, static_cast<long long>(counter.count(kind.kind))) < 0) {
                output.note_failure();
            }
        }
        return output.finish(0);
    }

    if (!dump_fits()) return 1;
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    printing_sink printer(output);
    glrecord::set_sink(&printer);  // the recording GL is the table in use from here
    if (!run_or_say(control, [&] { draw_frame(&control); })) return 1;
    glrecord::set_sink(nullptr);
    return output.finish(0);
}
