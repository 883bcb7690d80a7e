// The recording GL itself: what each kind of argument is kept as and printed
// as, and that `replay` makes the same call again from a record.

#include "glrecord/glrecord.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Records what `calls` makes, with the recording GL's sink set only meanwhile.
std::vector<glrecord::gl_record> record(const std::function<void()>& calls)
{
    // The sink is a pointer to this local, so the recorder has to exist before `calls` runs and
    // stay alive until the sink is cleared.
    glrecord::recorder recorded;
    glrecord::set_sink(&recorded);
    calls();
    // Cleared before the return, which destroys the recorder: a GL call made later must not reach
    // a dead object.
    glrecord::set_sink(nullptr);
    return recorded.calls;
}

// The expected text for an address known only at run time. The cast to unsigned long long matches
// %llx, and 32 bytes hold "0x", 16 digits and the terminator.
std::string address_text(const void* p)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return buf;
}

// The first three values are exact in binary and print short; 0.3f is not, so it prints as
// 0.300000012. color3fv is expected to take only the first three.
const float colour[4] = {0.5f, 0.25f, 1, 0.3f};
const float positions[6] = {1, 2, 3, 4, 5, 6};

// One row of the table: `what` labels a failure, `make` makes the call and `line` is the exact
// text its record must print as.
struct call_case {
    const char* what;
    std::function<void()> make;
    std::string line;
};

const float inf = std::numeric_limits<float>::infinity();
const float nan_value = std::numeric_limits<float>::quiet_NaN();

const std::vector<call_case>& call_cases()
{
    // Built once, on first use, and shared by the tests that loop over it. Each `make` has to make
    // exactly one GL call, since those tests require one record and compare only that one.
    static const std::vector<call_case> cases = {
        {"no arguments", [] { gl().end(); }, "glEnd"},
        {"enum", [] { gl().enable(GL_BLEND); }, "glEnable GL_BLEND"},
        {"two enums in order", [] { gl().blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
         "glBlendFunc GL_SRC_ALPHA GL_ONE_MINUS_SRC_ALPHA"},
        {"enum without a name", [] { gl().enable(0x0B50); }, "glEnable 0xB50"},
        {"bit mask", [] { gl().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); },
         "glClear GL_COLOR_BUFFER_BIT|GL_DEPTH_BUFFER_BIT"},
        {"floats as %.9g of the float", [] { gl().rotatef(0.1f, 1, -2.5f, 1e-8f); },
         "glRotatef 0.100000001 1 -2.5 9.99999994e-09"},
        {"non-finite floats", [] { gl().vertex3f(nan_value, inf, -inf); }, "glVertex3f nan inf -inf"},
        {"three floats by pointer", [] { gl().color3fv(colour); }, "glColor3fv 0.5 0.25 1"},
        {"four floats by pointer", [] { gl().color4fv(colour); }, "glColor4fv 0.5 0.25 1 0.300000012"},
        {"doubles as %.17g", [] { gl().ortho(-15, 15, 0.1, 1e300, -0.5, 2); },
         "glOrtho -15 15 0.10000000000000001 1.0000000000000001e+300 -0.5 2"},
        {"integers and sizes", [] { gl().viewport(-3, 0, 800, 2147483647); }, "glViewport -3 0 800 2147483647"},
        {"array call", [] { gl().draw_arrays(GL_LINES, 2, 6); }, "glDrawArrays GL_LINES 2 6"},
        {"null pointer", [] { gl().vertex_pointer(3, GL_FLOAT, 12, nullptr); }, "glVertexPointer 3 GL_FLOAT 12 0x0"},
        {"offset into a buffer", [] { gl().color_pointer(4, GL_FLOAT, 0, reinterpret_cast<const void*>(0x40)); },
         "glColorPointer 4 GL_FLOAT 0 0x40"},
        {"client array", [] { gl().vertex_pointer(3, GL_FLOAT, 0, positions); },
         "glVertexPointer 3 GL_FLOAT 0 " + address_text(positions)},
        {"client state", [] { gl().disable_client_state(GL_COLOR_ARRAY); }, "glDisableClientState GL_COLOR_ARRAY"},
    };
    return cases;
}

TEST(recording_gl, each_kind_of_argument_prints_as_it_was_passed)
{
    for (const call_case& c : call_cases()) {
        const std::vector<glrecord::gl_record> calls = record(c.make);
        // An assertion that ends the test, because calls[0] below would be out of bounds on an
        // empty vector.
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(glrecord::format_record(calls[0]), c.line) << c.what;
    }
}

TEST(recording_gl, arguments_land_in_their_arrays_in_order)
{
    float values[4] = {1, 2, 3, 4};
    const std::vector<glrecord::gl_record> calls = record([&] {
        gl().color4fv(values);
        values[0] = 9;  // the record keeps the values, not the pointer
        gl().vertex_pointer(3, GL_FLOAT, 24, positions);
        gl().blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl().ortho(1, 2, 3, 4, 5, 6);
    });
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].call, glrecord::gl_call::color4fv);
    EXPECT_EQ(calls[0].f[0], 1.0f);
    EXPECT_EQ(calls[0].f[3], 4.0f);
    EXPECT_EQ(calls[1].call, glrecord::gl_call::vertex_pointer);
    // Indices count within a kind, not by position in the call: of (3, GL_FLOAT, 24, positions),
    // the integers 3 and 24 and the pointer fill i[0] to i[2], while the enum is e[0].
    EXPECT_EQ(calls[1].i[0], 3);
    EXPECT_EQ(calls[1].e[0], static_cast<uint32_t>(GL_FLOAT));
    EXPECT_EQ(calls[1].i[1], 24);
    EXPECT_EQ(calls[1].i[2], reinterpret_cast<intptr_t>(positions));
    EXPECT_EQ(calls[2].e[0], static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(calls[2].e[1], static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
    // ortho was given 1 to 6, so d[k] is k + 1; these small whole numbers are exact in a double
    // and can be compared with ==.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(calls[3].d[k], k + 1.0);
}

// `replay` through the recording GL's own table makes each call again;
// recording that must give the same record back.
TEST(recording_gl, replay_makes_the_recorded_call_again)
{
    for (const call_case& c : call_cases()) {
        const std::vector<glrecord::gl_record> first = record(c.make);
        ASSERT_EQ(first.size(), 1u) << c.what;
        // `record` sets a fresh recorder as the sink, so `again` holds only what the replay called
        // and not the first call.
        const std::vector<glrecord::gl_record> again =
            record([&] { glrecord::replay(glrecord::recording_gl(), first[0]); });
        ASSERT_EQ(again.size(), 1u) << c.what;
        EXPECT_EQ(again[0].call, first[0].call) << c.what;
        // Comparing the printed text also covers the non-finite case, where a NaN field would
        // compare unequal to itself.
        EXPECT_EQ(glrecord::format_record(again[0]), c.line) << c.what;
    }
}

// One program draws through either table: set_sink makes the recording GL the
// one in use, another table chosen afterwards takes the calls instead (here
// the table that does nothing), and the recording GL chosen again records
// from there on.
TEST(recording_gl, the_table_in_use_takes_the_calls)
{
    // Not done through `record`, as the table changes midway while this one recorder stays the
    // sink.
    glrecord::recorder recorded;
    glrecord::set_sink(&recorded);
    EXPECT_EQ(&gl(), &glrecord::recording_gl());
    gl().enable(GL_BLEND);
    use_gl(&no_gl());
    gl().enable(GL_CULL_FACE);
    // No second set_sink here: the recorder set above must still receive the next call.
    use_gl(&glrecord::recording_gl());
    gl().disable(GL_BLEND);
    // A null table selects the one that does nothing, so the glEnd below leaves no record.
    use_gl(nullptr);
    EXPECT_EQ(&gl(), &no_gl());
    gl().end();
    // Done ahead of the assertion below, which returns early on failure and would otherwise leave
    // the sink pointing at a destroyed recorder.
    glrecord::set_sink(nullptr);
    // Four calls were made, but the GL_CULL_FACE enable and glEnd went to the other table, which
    // leaves two.
    ASSERT_EQ(recorded.calls.size(), 2u);
    EXPECT_EQ(glrecord::format_record(recorded.calls[0]), "glEnable GL_BLEND");
    EXPECT_EQ(glrecord::format_record(recorded.calls[1]), "glDisable GL_BLEND");
}

}  // namespace
