// gl_sp_probe run as a program: its JSON against the model's formulas written
// out again here, in long double and with the one cancelling term near the
// origin taken from its series, at a table of points that includes the
// origin's neighbourhood, the z axis and the spheres of whole radius; the
// values it must call not defined; and bad input refused with one line.

#include "tests/support/json_reader.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace test_support;
using real = long double;

constexpr real pi = 3.141592653589793238462643383279502884L;
// The model's constants: mu0 is stored as a 32-bit float.
const real mu0 = static_cast<real>(1.256637e-6f);
constexpr real scale = 0.3L;

struct vec {
    real x, y, z;
};

real length(const vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// a^2 cot^2(a) - a^2 - 1, which cancels to -5 a^2 / 3 near a = 0: there from
// the series a cot a = 1 - sum 2^(2k) |B_2k| a^(2k) / (2k)!, squared.
real j_phi_bracket(real a)
{
    if (a > 0.1L) {
        const real cot = std::cos(a) / std::sin(a);
        return a * a * cot * cot - a * a - 1.0L;
    }
    // Coefficients of a cot a in powers of a^2, up to a^14.
    const real c[8] = {1.0L,
                       -1.0L / 3.0L,
                       -1.0L / 45.0L,
                       -2.0L / 945.0L,
                       -1.0L / 4725.0L,
                       -2.0L / 93555.0L,
                       -1382.0L / 638512875.0L,
                       -4.0L / 18243225.0L};
    real square[8] = {};
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; i + j < 8; ++j) square[i + j] += c[i] * c[j];
    }
    square[0] -= 1.0L;
    square[1] -= 1.0L;  // the a^2 term
    real sum = 0.0L, power = 1.0L;
    for (int k = 0; k < 8; ++k, power *= a * a) sum += square[k] * power;
    return sum;
}

struct reference {
    real r, theta, phi, psi;
    vec b, j, jxb;              // Cartesian
    vec b_sph, j_sph, jxb_sph;  // on e_r, e_theta, e_phi
};

reference evaluate(int n, double px, double py, double pz)
{
    reference out;
    const real x = px, y = py, z = pz;
    const real axial = std::sqrt(x * x + y * y);
    const real r = std::sqrt(x * x + y * y + z * z);
    out.r = r;
    out.theta = std::atan2(axial, z);
    out.phi = std::atan2(y, x);
    const real st = axial / r, ct = z / r;
    const real cp = axial > 0 ? x / axial : 1.0L, sp = axial > 0 ? y / axial : 0.0L;
    const real s = std::sin(pi * r);
    const real cot = std::cos(pi * r) / s;
    out.psi = s * s * st * st;
    const real f_b = -s * s / (0.09L * pi * r * r);
    const real f_j = s * s / (scale * scale * scale * pi * mu0 * r * r * r);
    out.b_sph = {f_b * n * ct, -f_b * n * pi * r * cot * st, f_b * pi * r * st};
    out.j_sph = {-2.0L * pi * r * f_j * ct, 2.0L * pi * pi * r * r * f_j * cot * st,
                 f_j * n * st * j_phi_bracket(pi * r)};
    const vec e_r{st * cp, st * sp, ct}, e_t{ct * cp, ct * sp, -st}, e_p{-sp, cp, 0.0L};
    auto cart = [&](const vec& c) {
        return vec{c.x * e_r.x + c.y * e_t.x + c.z * e_p.x, c.x * e_r.y + c.y * e_t.y + c.z * e_p.y,
                   c.x * e_r.z + c.y * e_t.z + c.z * e_p.z};
    };
    out.b = cart(out.b_sph);
    out.j = cart(out.j_sph);
    // J x B on the unit vectors, each product of the formulas multiplied out:
    // the azimuthal one, J_r B_theta - J_theta B_r, is
    // F_J F_B n sin cos (2 pi^2 r^2 cot - 2 pi^2 r^2 cot) = 0.
    const vec& j = out.j_sph;
    const vec& b = out.b_sph;
    out.jxb_sph = {j.y * b.z - j.z * b.y, j.z * b.x - j.x * b.z, 0.0L};
    out.jxb = cart(out.jxb_sph);
    return out;
}

constexpr double tolerance = 1e-12;

// Every component within 1e-12 of the vector's size (a component that
// vanishes has no relative accuracy of its own), and the size within 1e-12.
void expect_vector(const json_value& v, const vec& want, const char* what, const std::string& where)
{
    ASSERT_EQ(v.size(), 3u) << what << " at " << where;
    const real size = length(want);
    const real got[3] = {v[0].number, v[1].number, v[2].number};
    const real w[3] = {want.x, want.y, want.z};
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(std::fabs(got[i] - w[i]), tolerance * size)
            << what << "[" << i << "] at " << where << ": " << static_cast<double>(got[i]) << " against "
            << static_cast<double>(w[i]);
    }
}

void expect_close(const json_value& v, real want, const char* what, const std::string& where)
{
    ASSERT_EQ(v.type, json_value::kind::number) << what << " at " << where;
    EXPECT_LE(std::fabs(v.number - want), tolerance * std::fabs(want) + 1e-300L)
        << what << " at " << where << ": " << v.number << " against " << static_cast<double>(want);
}

struct point {
    double x, y, z;
    const char* what;
};

// Near the spheres of whole radius the field is ~ (r - k)^2 and its relative
// accuracy is the phase's rounding over pi (r - k): these points stay 2e-3
// away, where that is below 1e-12.
const point points[] = {
    {1.0, 2.0, 3.0, "a point of shell 3"},
    {-4.2, 0.7, 5.5, "shell 7, below the plane y = 0"},
    {0.3, -0.2, 0.1, "the inner ball"},
    {6.0, -6.0, -2.0, "shell 8, south"},
    {1e-3, 2e-3, -1e-3, "2.4e-3 from the origin"},
    {1e-6, 0.0, 1e-6, "1.4e-6 from the origin"},
    {3e-9, -4e-9, 1e-9, "5e-9 from the origin"},
    {1e-90, 2e-90, 0.0, "2e-90 from the origin"},
    {1e-9, 0.0, 2.5, "1e-9 from the z axis"},
    {0.0, 1e-12, -7.3, "1e-12 from the z axis, south"},
    {0.0, 0.0, 4.5, "on the z axis"},
    {0.0, 0.0, -0.25, "on the z axis, south"},
    {2.998, 0.0, 0.0, "inside the sphere r = 3"},
    {0.0, 0.0, 5.002, "outside the sphere r = 5, on the axis"},
    {4.0426, 4.0426, 4.0426, "outside the sphere r = 7"},
};

std::string where(const point& p) { return p.what; }

std::vector<std::string> point_words(const std::vector<point>& list)
{
    std::vector<std::string> words;
    for (const point& p : list) {
        for (double c : {p.x, p.y, p.z}) {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", c);
            words.push_back(text);
        }
    }
    return words;
}

std::vector<json_value> run_json(const std::vector<std::string>& args)
{
    const tool_result run = run_tool(GL_SP_PROBE, args, 60.0);
    EXPECT_TRUE(run.exited && run.exit_code == 0) << describe(args) << ": " << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    std::vector<json_value> objects;
    std::string error;
    EXPECT_TRUE(parse_json_lines(run.out, objects, error)) << error << "\n" << run.out.substr(0, 400);
    return objects;
}

TEST(ProbeTool, ValuesMatchTheFormulasWrittenAgain)
{
    const std::vector<point> list(std::begin(points), std::end(points));
    for (int n : {9, 0, 1, 5, -3}) {
        std::vector<std::string> args = {"n=" + std::to_string(n), "--json"};
        const std::vector<std::string> words = point_words(list);
        args.insert(args.end(), words.begin(), words.end());
        const std::vector<json_value> objects = run_json(args);
        ASSERT_EQ(objects.size(), list.size()) << "n " << n;
        for (size_t i = 0; i < list.size(); ++i) {
            const point& p = list[i];
            const json_value& o = objects[i];
            const std::string at = where(p) + ", n " + std::to_string(n);
            const reference want = evaluate(n, p.x, p.y, p.z);
            EXPECT_EQ(o["x"].number, p.x);
            EXPECT_EQ(o["n"].number, n);
            expect_close(o["r"], want.r, "r", at);
            expect_close(o["theta"], want.theta, "theta", at);
            expect_close(o["psi"], want.psi, "psi", at);
            if (p.x == 0.0 && p.y == 0.0) {
                EXPECT_TRUE(o["phi"].is_null()) << at;
                EXPECT_EQ(o["not_defined"]["phi"].text, "not defined on the z axis") << at;
            } else {
                expect_close(o["phi"], want.phi, "phi", at);
            }
            expect_vector(o["B"], want.b, "B", at);
            expect_vector(o["J"], want.j, "J", at);
            expect_vector(o["JxB"], want.jxb, "JxB", at);
            expect_vector(o["B_spherical"], want.b_sph, "B_spherical", at);
            expect_vector(o["J_spherical"], want.j_sph, "J_spherical", at);
            expect_vector(o["JxB_spherical"], want.jxb_sph, "JxB_spherical", at);
            expect_close(o["B_magnitude"], length(want.b), "|B|", at);
            expect_close(o["J_magnitude"], length(want.j), "|J|", at);
            expect_close(o["JxB_magnitude"], length(want.jxb), "|JxB|", at);
        }
    }
}

TEST(ProbeTool, SaysWhatIsNotDefinedAndNothingElse)
{
    // The origin and its 1e-100 ball: the angles and the fields are 0/0 there.
    const std::vector<json_value> objects = run_json({"--json", "0", "0", "0", "1e-101", "0", "0", "-0", "0", "-0"});
    ASSERT_EQ(objects.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const json_value& o = objects[i];
        for (const char* key : {"theta", "phi", "B", "J", "JxB", "B_spherical", "J_spherical", "JxB_spherical",
                                "B_magnitude", "J_magnitude", "JxB_magnitude"}) {
            EXPECT_TRUE(o[key].is_null()) << key << " at point " << i + 1;
        }
        for (const char* key : {"theta", "phi", "B", "J", "JxB"}) {
            EXPECT_EQ(o["not_defined"][key].text, "not defined at the origin") << key;
        }
        EXPECT_LE(o["psi"].number, 1e-200);
        EXPECT_EQ(o["r"].number, i == 1 ? 1e-101 : 0.0);
    }
}

TEST(ProbeTool, OnASphereOfWholeRadiusBVanishesAndJIsAzimuthal)
{
    // At r = 9 exactly sin(pi r) is the rounding of the phase, about 1e-15:
    // B comes out about 1e-14 of its size in the shell (n pi r / 0.09 pi r^2
    // times the rounding), and J, whose
    // azimuthal part pi^2 n sin(theta) cos^2(pi r) / (0.027 pi mu0 r) stays,
    // as the formulas give it. On the axis as well (r = 2) nothing is left.
    const std::vector<json_value> objects = run_json({"--json", "9", "0", "0", "0", "0", "2", "9.5", "0", "0"});
    ASSERT_EQ(objects.size(), 3u);
    const double b_scale = objects[2]["B_magnitude"].number;
    const double j_scale = objects[2]["J_magnitude"].number;
    ASSERT_GT(b_scale, 1.0);
    EXPECT_LT(objects[0]["B_magnitude"].number, 1e-13 * b_scale);
    const reference want = evaluate(9, 9.0, 0.0, 0.0);
    expect_vector(objects[0]["J"], want.j, "J", "r = 9");
    EXPECT_GT(std::fabs(objects[0]["J_spherical"][2].number), 0.5 * j_scale);
    EXPECT_LT(std::fabs(objects[0]["J_spherical"][0].number), 1e-14 * j_scale);
    EXPECT_LT(objects[1]["B_magnitude"].number, 1e-13 * b_scale);
    EXPECT_LT(objects[1]["J_magnitude"].number, 1e-14 * j_scale);
    EXPECT_EQ(objects[1]["not_defined"].size(), 1u) << "only phi on the axis";
}

TEST(ProbeTool, TextTableNamesEveryQuantity)
{
    const tool_result run = run_tool(GL_SP_PROBE, {"n=2", "1", "2", "3", "0", "0", "0"}, 60.0);
    ASSERT_TRUE(run.exited && run.exit_code == 0) << run.err;
    EXPECT_NE(run.out.find("n = 2; lengths in the model's unit (0.3 m)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("A/m^2"), std::string::npos);
    for (const char* row : {"\n  B  ", "\n  J  ", "\n  JxB", "point 2", "theta not defined at the origin"}) {
        EXPECT_NE(run.out.find(row), std::string::npos) << row << "\n" << run.out;
    }
    EXPECT_EQ(run.out.find("nan"), std::string::npos) << run.out;
}

struct bad_case {
    std::vector<std::string> args;
    std::string names;  // what the one line must contain
};

void PrintTo(const bad_case& c, std::ostream* os) { *os << describe(c.args); }

class ProbeBadInput : public ::testing::TestWithParam<bad_case> {};

TEST_P(ProbeBadInput, OneLineNamingItAndExitTwo)
{
    const bad_case& c = GetParam();
    const tool_result run = run_tool(GL_SP_PROBE, c.args, 30.0);
    ASSERT_TRUE(run.exited) << "crashed or hung";
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProbeBadInput,
    ::testing::Values(bad_case{{"1", "2", "x"}, "bad argument 'x': not a number"},
                      bad_case{{"1", "2", "3 "}, "bad argument '3 ': not a number"},
                      bad_case{{"1", "2", "0x"}, "bad argument '0x': not a number"},
                      bad_case{{"1", "2", "3\n4"}, "bad argument '3\\n4': not a number"},
                      bad_case{{"nan", "0", "0"}, "bad argument 'nan': not a finite number"},
                      bad_case{{"1", "-inf", "0"}, "bad argument '-inf': not a finite number"},
                      bad_case{{"1e999", "0", "0"}, "bad argument '1e999': not a finite number"},
                      bad_case{{"1", "2"}, "got 2 numbers, not a multiple of 3"},
                      bad_case{{"1", "2", "3", "4"}, "got 4 numbers"}, bad_case{{}, "no point given"},
                      bad_case{{"--json"}, "no point given"},
                      bad_case{{"1", "2", "3", "1000.5", "0", "0"},
                               "point 2 (1000.5, 0, 0) is outside the model's domain"},
                      bad_case{{"0", "-800", "700"}, "point 1 (0, -800, 700) is outside"},
                      bad_case{{"n=x", "1", "2", "3"}, "n=x"}, bad_case{{"m=1", "1", "2", "3"}, "m=1"},
                      bad_case{{"--points", "1", "2", "3"}, "bad argument '--points': unknown option"}));

}  // namespace
