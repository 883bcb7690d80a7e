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
// limit) it prints one line saying so and exits 1. When standard error is a
// terminal and the frame will take more than about two seconds, a progress
// bar there shows the share of grid points done and the time left.

#include "glrecord/glrecord.h"
#include "render/frame/kind_counter.h"
#include "render/settings/settings_args.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame.h"
#include "render/frame/frame_control.h"
#include "tools/frame_progress.h"
#include "tools/standard_output.h"

#include <cstdio>
#include <cstring>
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

void usage(FILE* out) { std::fprintf(out, "usage: gl_sp_frame [--summary] [NAME=VALUE ...]\n"); }

}  // namespace

int main(int argc, char** argv)
{
    standard_output output("gl_sp_frame");
    bool summary = false;
    std::vector<char*> words;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--summary") == 0) {
            summary = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            usage(stdout);
            return output.finish(0);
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
        {
            const frame_progress progress("gl_sp_frame", control);
            walk_frame(read_display_values(), counter, &control);
        }
        // The traced lines' counts only where they replace the chains.
        const bool lines = read_setting(setting::field_lines);
        for (int slot = 0; slot < glyph_kinds::count; ++slot) {
            const glyph_kind_info& kind = glyph_kinds::at(slot);
            if (kind.line && !lines) continue;
            if (std::printf("%s: %lld\n", kind.printed, static_cast<long long>(counter.count(kind.kind))) < 0) {
                output.note_failure();
            }
        }
        return output.finish(0);
    }

    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    printing_sink printer(output);
    glrecord::set_sink(&printer);  // the recording GL is the table in use from here
    {
        const frame_progress progress("gl_sp_frame", control);
        draw_frame(&control);
    }
    glrecord::set_sink(nullptr);
    return output.finish(0);
}
