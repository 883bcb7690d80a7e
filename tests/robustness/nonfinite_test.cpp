// Frames with radius 0, a negative radius and chains that overflow to
// infinity, reached through the view's keys and drawn through the recording
// GL: each frame runs to its end (every glyph is counted), and the non-finite
// values really are there.

#include "nonfinite_cases.h"

#include "glrecord/glrecord.h"
#include "glrecord/glyph_counter.h"
#include "render/settings/display_settings.h"
#include "render/scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Counts glyphs and the vertices with a NaN or infinite coordinate.
class nonfinite_sink : public glrecord::sink {
public:
    void on_call(const glrecord::gl_record& record) override
    {
        counter.on_call(record);
        if (record.call != glrecord::gl_call::vertex3f) return;
        for (int c = 0; c < 3; ++c) {
            if (std::isnan(record.f[c])) ++nan_vertices;
            if (std::isinf(record.f[c])) ++infinite_vertices;
        }
    }
    glrecord::glyph_counter counter;
    int64_t nan_vertices = 0;
    int64_t infinite_vertices = 0;
};

class NonFinite : public ::testing::TestWithParam<nonfinite_case> {
protected:
    void TearDown() override
    {
        glrecord::set_sink(nullptr);
        reset_display_settings();
    }
};

}  // namespace

TEST_P(NonFinite, TheFrameRunsToItsEnd)
{
    const nonfinite_case& c = GetParam();
    enter_nonfinite_case(c);
    nonfinite_sink sink;
    glrecord::set_sink(&sink);
    draw_scene(2, 2, 0);
    glrecord::set_sink(nullptr);
    std::printf("%s: %lld glyphs, %lld NaN and %lld infinite coordinates\n", c.name,
                static_cast<long long>(sink.counter.total_glyphs()), static_cast<long long>(sink.nan_vertices),
                static_cast<long long>(sink.infinite_vertices));
    EXPECT_EQ(sink.counter.frames(), 1);
    EXPECT_EQ(sink.counter.total_glyphs(), glyphs_of_frame(c));
    EXPECT_EQ(sink.counter.glyphs(glrecord::glyph_kind::j_chain), c.grid_points * c.chain_length);
    EXPECT_EQ(sink.nan_vertices + sink.infinite_vertices > 0, c.has_nonfinite);
}

INSTANTIATE_TEST_SUITE_P(ThroughTheRecordingGl, NonFinite, ::testing::ValuesIn(nonfinite_cases()),
                         [](const ::testing::TestParamInfo<nonfinite_case>& info) {
                             return std::string(info.param.name);
                         });
