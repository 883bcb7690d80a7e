// gl_sp_topology run as a program: its JSON for the frame's lines, seeded
// lines and the closing seeding; winding and linking numbers whole for closed
// lines and the same when the tracer's error bound is halved; lines of
// different shells unlinked; the helicity against what the lines show; the
// puncture mode; bad input refused with one line.

#include "tests/support/json_reader.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace test_support;

json_value run_json(const std::vector<std::string>& args)
{
    const tool_result run = run_tool(GL_SP_TOPOLOGY, args, 240.0);
    EXPECT_TRUE(run.exited && run.exit_code == 0) << describe(args) << ": " << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    json_value v;
    std::string error;
    EXPECT_TRUE(parse_json(run.out, v, error)) << error << "\n" << run.out.substr(0, 400);
    return v;
}

bool whole(double v) { return std::fabs(v - std::round(v)) <= 1e-6; }

// Three seeds in shell 2 and one in shell 4, each the start of a B line and a
// J line traced long enough for the B lines to close; and the J lines of the
// closing tori of the frame's shell, moved to r = 30/11 in shell 2.
const std::vector<std::string> seeded = {
    "n=3",    "follow=300",   "rez=11", "shell_distance=-7", "--seed",    "2.5,0,0.1", "--seed", "0,2.3,0.4",
    "--seed", "4.6,0.2,-0.3", "--seed", "2.2,1.1,0.6",       "--closing", "2",         "--json"};

TEST(TopologyTool, SeededLinesCloseLinkAndWindInWholeNumbers)
{
    const json_value r = run_json(seeded);
    ASSERT_EQ(r["n"].number, 3);
    const json_value& lines = r["lines"];
    ASSERT_GT(lines.size(), 8u);
    std::map<int, const json_value*> by_id;
    int closed = 0;
    for (const json_value& l : lines.items) {
        by_id[static_cast<int>(l["id"].number)] = &l;
        for (const char* key : {"id", "field", "seed", "shell", "closed", "length", "turns_z", "turns_core"}) {
            EXPECT_TRUE(l.has(key)) << key;
        }
        EXPECT_EQ(l["seed"].size(), 3u);
        const bool b = l["field"].text == "B";
        EXPECT_TRUE(b || l["field"].text == "J");
        if (l["source"].text == "closing") {
            EXPECT_EQ(l["field"].text, "J");
            EXPECT_TRUE(l["closed"].boolean) << "a closing torus's J line stays open, line " << l["id"].number;
        }
        if (!l["closed"].boolean) continue;
        ++closed;
        EXPECT_TRUE(whole(l["turns_z"].number)) << l["turns_z"].number;
        EXPECT_TRUE(whole(l["turns_core"].number)) << l["turns_core"].number;
        if (b) {
            EXPECT_NEAR(l["turns_z"].number, -1.0, 1e-6);
            EXPECT_NEAR(l["turns_core"].number, 3.0, 1e-6);
            EXPECT_NEAR(l["transform"].number, -3.0, 1e-6);
        }
    }
    EXPECT_GE(closed, 8);
    const json_value& links = r["linking"];
    EXPECT_EQ(links.size(), static_cast<size_t>(closed * (closed - 1) / 2)) << "every pair of closed lines";
    int b_pairs = 0, across = 0;
    for (const json_value& k : links.items) {
        const json_value& a = *by_id.at(static_cast<int>(k["a"].number));
        const json_value& b = *by_id.at(static_cast<int>(k["b"].number));
        EXPECT_LT(k["a"].number, k["b"].number);
        EXPECT_TRUE(whole(k["number"].number)) << k["number"].number;
        if (a["shell"].number != b["shell"].number) {
            EXPECT_NEAR(k["number"].number, 0.0, 1e-6) << "lines of different shells link";
            ++across;
        } else if (a["field"].text == "B" && b["field"].text == "B") {
            EXPECT_NEAR(k["number"].number, 3.0, 1e-6);
            ++b_pairs;
        }
    }
    EXPECT_GT(across, 0);
    EXPECT_GT(b_pairs, 0);
    // Helicity: each shell of a seed, 2 n Phi^2 with Phi = 1 / 0.09, and the
    // same from the closed B lines' linking where a shell has two.
    const json_value& h = r["helicity"];
    ASSERT_EQ(h.size(), 2u);
    for (const json_value& s : h.items) {
        EXPECT_NEAR(s["value"].number, 2.0 * 3 / (0.09 * 0.09), 1e-9);
        EXPECT_LT(s["error"].number, 1e-10);
    }
    EXPECT_EQ(h[0]["shell"].number, 2);
    EXPECT_NEAR(h[0]["from_linking"].number, h[0]["value"].number, 1e-9);
    EXPECT_TRUE(h[1]["from_linking"].is_null()) << "shell 4 has one closed B line";
}

TEST(TopologyTool, HalvingTheErrorBoundChangesNoLinkingNumber)
{
    std::vector<std::string> args = seeded;
    const json_value coarse = run_json(args);
    args.insert(args.end(), {"--tolerance", "5e-11"});
    const json_value fine = run_json(args);
    EXPECT_EQ(fine["tolerance"].number, 5e-11);
    ASSERT_EQ(coarse["linking"].size(), fine["linking"].size());
    ASSERT_GT(coarse["linking"].size(), 10u);
    for (size_t i = 0; i < coarse["linking"].size(); ++i) {
        const double a = coarse["linking"][i]["number"].number, b = fine["linking"][i]["number"].number;
        EXPECT_TRUE(whole(a) && whole(b)) << a << " " << b;
        EXPECT_EQ(std::round(a), std::round(b)) << "pair " << i;
    }
    for (size_t i = 0; i < coarse["lines"].size(); ++i) {
        const json_value& a = coarse["lines"][i];
        const json_value& b = fine["lines"][i];
        EXPECT_NE(a["points"].number, b["points"].number) << "line " << i + 1 << " was not traced anew";
        if (!a["closed"].boolean) continue;
        EXPECT_EQ(std::round(a["turns_z"].number), std::round(b["turns_z"].number));
        EXPECT_EQ(std::round(a["turns_core"].number), std::round(b["turns_core"].number));
    }
}

TEST(TopologyTool, LinesThatMeetHaveNoLinkingNumber)
{
    // With n = 0 every line closes: B's are circles about the axis (the seeds
    // of one row all on one circle), J's loops in their meridian half-plane
    // (the rows theta and pi - theta on one loop), and a B and a J line on one
    // torus cross. Those pairs are marked; every other is a whole number.
    const json_value r = run_json({"n=0", "field_lines=1", "rez=7", "shell_distance=-2", "follow=400", "--json"});
    std::map<int, const json_value*> by_id;
    for (const json_value& l : r["lines"].items) by_id[static_cast<int>(l["id"].number)] = &l;
    int same = 0, crossing = 0, numbered = 0;
    for (const json_value& k : r["linking"].items) {
        const json_value& a = *by_id.at(static_cast<int>(k["a"].number));
        const json_value& b = *by_id.at(static_cast<int>(k["b"].number));
        if (k["number"].is_null()) {
            // Seeds on the rows theta and pi - theta lie on tori 1e-6 apart
            // (the float grid): their lines meet or come as near.
            EXPECT_NEAR(a["psi"].number, b["psi"].number, 1e-5);
            if (k["meet"].text == "one line traced twice") {
                ++same;
                EXPECT_EQ(a["field"].text, b["field"].text);
            } else if (k["meet"].text == "a B and a J line on one torus cross") {
                ++crossing;
                EXPECT_NE(a["field"].text, b["field"].text);
            } else {
                EXPECT_EQ(k["meet"].text, "nearer than the polygons follow the lines");
            }
            continue;
        }
        ++numbered;
        EXPECT_TRUE(whole(k["number"].number)) << k["number"].number;
        // A B circle links a J loop once when it runs inside it, else not.
        if (a["field"].text != b["field"].text) {
            const json_value& bl = a["field"].text == "B" ? a : b;
            const json_value& jl = a["field"].text == "B" ? b : a;
            EXPECT_NEAR(std::fabs(k["number"].number), bl["psi"].number > jl["psi"].number ? 1.0 : 0.0, 1e-6);
        } else {
            EXPECT_NEAR(k["number"].number, 0.0, 1e-6);
        }
    }
    // Seven seeds a circle (7 * 6 / 2 pairs), six circles; J: three loops a
    // half-plane, two seeds each, seven half-planes.
    EXPECT_EQ(same, 6 * 21 + 7 * 3);
    EXPECT_GT(crossing, 0);
    EXPECT_GT(numbered, 1000);
}

TEST(TopologyTool, TheDefaultFramesLines)
{
    // 121 grid points at r = 100/11, a B and a J line from each, 20 units
    // long: none closes. The 11 on the z axis give lines along it that end
    // where the fields vanish, at the whole radii 9 and 10: one unit long.
    const json_value r = run_json({"field_lines=1", "--json"});
    ASSERT_EQ(r["lines"].size(), 242u);
    int on_axis = 0;
    for (const json_value& l : r["lines"].items) {
        EXPECT_FALSE(l["closed"].boolean);
        EXPECT_EQ(l["shell"].number, 9);
        EXPECT_EQ(l["source"].text, "grid");
        if (l["psi"].number == 0.0) {
            ++on_axis;
            EXPECT_NEAR(l["length"].number, 1.0, 1e-9);
            EXPECT_EQ(l["ends"][0].text, "vanished");
            EXPECT_EQ(l["ends"][1].text, "vanished");
        } else {
            EXPECT_NEAR(l["length"].number, 20.0, 1e-9);
        }
    }
    EXPECT_EQ(on_axis, 22);
    EXPECT_EQ(r["linking"].size(), 0u);
    ASSERT_EQ(r["helicity"].size(), 1u);
    EXPECT_NEAR(r["helicity"][0]["value"].number, 2.0 * 9 / (0.09 * 0.09), 1e-8);
    // Without field_lines the frame draws chains, and there are no lines.
    EXPECT_EQ(run_json({"--json"})["lines"].size(), 0u);
}

TEST(TopologyTool, PuncturesLieOnTheirToriAndCountTheTurns)
{
    const json_value lines = run_json({"n=2", "field_lines=0", "--closing", "2", "--json"})["lines"];
    const json_value p = run_json({"n=2", "field_lines=0", "--closing", "2", "--json", "--puncture"});
    ASSERT_EQ(p["coordinates"][0].text, "rho");
    ASSERT_EQ(p["coordinates"][1].text, "z");
    std::map<int, int> signed_count;
    for (const json_value& q : p["punctures"].items) {
        const int id = static_cast<int>(q["line"].number);
        const json_value& l = lines[static_cast<size_t>(id - 1)];
        ASSERT_EQ(l["id"].number, id);
        // The crossing of a straight edge lies on its torus to the edge's sagitta.
        const double rho = q["rho"].number, z = q["z"].number, r = std::hypot(rho, z);
        const double psi = std::pow(std::sin(M_PI * r) * rho / r, 2);
        EXPECT_NEAR(psi, l["psi"].number, 1e-3);
        EXPECT_GT(rho, 0.0);
        signed_count[id] += static_cast<int>(q["direction"].number);
    }
    int closed = 0;
    for (const json_value& l : lines.items) {
        ASSERT_TRUE(l["closed"].boolean);
        ++closed;
        EXPECT_EQ(signed_count[static_cast<int>(l["id"].number)], std::lround(l["turns_z"].number));
    }
    EXPECT_GT(closed, 3);
    const tool_result text = run_tool(GL_SP_TOPOLOGY, {"n=2", "--closing", "1", "--puncture"}, 120.0);
    EXPECT_EQ(text.exit_code, 0);
    EXPECT_NE(text.out.find("as (rho, z)"), std::string::npos) << text.out;
}

struct bad_case {
    std::vector<std::string> args;
    std::string names;
};
void PrintTo(const bad_case& c, std::ostream* os) { *os << describe(c.args); }

class TopologyBadInput : public ::testing::TestWithParam<bad_case> {};

TEST_P(TopologyBadInput, OneLineNamingItAndExitTwo)
{
    const bad_case& c = GetParam();
    const tool_result run = run_tool(GL_SP_TOPOLOGY, c.args, 30.0);
    ASSERT_TRUE(run.exited) << "crashed or hung";
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TopologyBadInput,
    ::testing::Values(bad_case{{"--seed", "1,2"}, "bad argument '1,2': not a point"},
                      bad_case{{"--seed", "1,2,3,4"}, "bad argument '1,2,3,4': not a point"},
                      bad_case{{"--seed", "1,x,3"}, "bad argument 'x': not a number"},
                      bad_case{{"--seed", "1,nan,3"}, "bad argument 'nan': not a finite number"},
                      bad_case{{"--seed", "inf,0,0"}, "bad argument 'inf': not a finite number"},
                      bad_case{{"--seed", "1e400,0,0"}, "bad argument '1e400': not a finite number"},
                      bad_case{{"--seed", "0,0,1001"},
                               "bad argument '0,0,1001': the point (0, 0, 1001) is outside the model's domain"},
                      bad_case{{"--seed"}, "bad argument '--seed': needs a value"},
                      bad_case{{"--closing", "11"}, "bad argument '11': --closing takes"},
                      bad_case{{"--closing", "0"}, "bad argument '0': --closing takes"},
                      bad_case{{"--closing", "2.5"}, "bad argument '2.5': --closing takes"},
                      bad_case{{"--closing", "20000000000000000000000000000"},
                               "bad argument '20000000000000000000000000000': --closing takes"},
                      bad_case{{"--threads", "99999999999999999999"},
                               "bad argument '99999999999999999999': --threads takes"},
                      bad_case{{"--tolerance", "0"}, "bad argument '0': --tolerance takes"},
                      bad_case{{"--tolerance", "nan"}, "bad argument 'nan': --tolerance takes"},
                      bad_case{{"--threads", "-1"}, "bad argument '-1': --threads takes"},
                      bad_case{{"--frames", "2"}, "bad argument '--frames': unknown option"},
                      bad_case{{"--seed\x01"}, "bad argument '--seed\\x01': unknown option"},
                      bad_case{{"n=1.5"}, "n=1.5"}, bad_case{{"rez"}, "rez"}));

}  // namespace
