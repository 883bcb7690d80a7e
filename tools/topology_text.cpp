/*
 * Writes a finished topology report as text or JSON, and the crossings of its lines with a
 * half-plane in the same two forms. The writers only read the report and pass strings to `out` in
 * reading order, so the pieces joined together are the output. Small helpers each build one cell,
 * row or object, and both forms share the readings at the top, so that text and JSON agree on when
 * a transform exists and where a line crosses. Text columns line up because the cells have fixed
 * widths, including those that stand for a missing value.
 */
#include "tools/topology_text.h"

#include "render/field/puncture.h"
#include "render/field/json_text.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

// Contents: shared readings; the text; the JSON; the punctures.

namespace {

// ---------------------------------------------------------------------------
// Shared readings

const char* field_name(field_kind k) { return k == field_kind::b ? "B" : "J"; }

// How far a linking number may lie from a whole number and still be printed as one.
constexpr double whole_number_tolerance = 1e-6;

// 2.0000004 passes and 2.00001 does not. NaN fails too, because a comparison with NaN is false.
bool near_whole(double v) { return std::fabs(v - std::round(v)) <= whole_number_tolerance; }

// turns_core / turns_z of a closed line; not defined for an open line, nor
// for a loop that stays in its meridian half-plane (no turn about the axis).
bool transform_of(const line_reading& l, double& value)
{
    // The rounded turns about the axis guard the division: a loop that does not go round has a
    // turns_z of nearly 0, and the quotient would be huge noise. The quotient itself uses the
    // unrounded values, so 2 core turns in 3 axis turns give 0.666667. `value` is left alone when
    // the result is false.
    if (!l.closed || !l.turns.defined || std::round(l.turns.turns_z) == 0.0) return false;
    value = l.turns.turns_core / l.turns.turns_z;
    return true;
}

// `pattern` must hold exactly one conversion, for a double. Text beyond 63 characters is cut off
// by snprintf.
std::string format(const char* pattern, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, v);
    return text;
}

// Worked out afresh from the line's points at each call and not kept. The polygon kind passes on
// whether the line is closed.
std::vector<puncture_point> punctures_of(const line_reading& l)
{
    std::vector<puncture_point> p;
    append_punctures(l.points.data(), l.points.size(), l.closed ? polygon_kind::closed : polygon_kind::open, p);
    return p;
}

// ---------------------------------------------------------------------------
// The text

std::string turns_cell(const line_reading& l, double v)
{
    if (!l.turns.defined) return "      -     ";
    // A closed line's turns are whole to rounding: no "-0.000000".
    if (l.closed && std::fabs(v) < 5e-7) v = 0.0;
    // Both patterns are 12 wide, like the dash for undefined turns, so the columns stay in line.
    return format(l.closed ? "%12.6f" : "%12.4f", v);
}

void write_lines_table(const topology_report& r, const text_sink& out)
{
    out("lines (turns along the field; an open line's are the fractions it turned within its length)\n");
    out("    id field source  shell  seed                                   psi        closed   length        turns_z"
        "   turns_core   transform\n");
    for (const line_reading& l : r.lines) {
        char head[160];
        std::snprintf(head, sizeof head, "%6lld %-5s %-7s %5lld  (%10.6f, %10.6f, %10.6f)  %10.6f  %-6s %9.4f",
                      static_cast<long long>(l.id), field_name(l.kind), seed_source_name(l.source),
                      static_cast<long long>(l.shell), l.seed.x, l.seed.y, l.seed.z, l.psi,
                      l.closed ? "closed" : "open", l.length);
        std::string row = head;
        row.append(" ").append(turns_cell(l, l.turns.turns_z)).append(" ").append(turns_cell(l, l.turns.turns_core));
        double t = 0.0;
        // The dash cell is 12 characters, the same as two spaces and a %10.6f number.
        row += transform_of(l, t) ? format("  %10.6f", t) : std::string("           -");
        out(row + "\n");
    }
}

std::string link_cell(double v)
{
    // NaN has to be caught first: it is not near a whole number, so it would otherwise be printed
    // as a number.
    if (std::isnan(v)) return "     x";
    // Rounding -0.0000003 gives -0.0, which would print as "-0"; the inner test replaces it with a
    // plain 0. A value that is not near whole keeps three decimals so that it stands out.
    return near_whole(v) ? format("%6.0f", std::round(v) == 0.0 ? 0.0 : std::round(v)) : format("%6.3f", v);
}

// Up to 24 closed lines get a full matrix, more get a tally of how many pairs share each number.
// Open lines take no part, and with fewer than two closed lines there is no pair to show.
void write_linking(const topology_report& r, const text_sink& out)
{
    std::vector<int64_t> closed;
    for (const line_reading& l : r.lines) {
        if (l.closed) closed.push_back(l.id);
    }
    if (closed.size() < 2) {
        out("linking numbers: fewer than two closed lines\n");
        return;
    }
    // With cells 6 wide, 24 lines make rows of 6 + 24 * 6 = 150 characters.
    constexpr size_t largest_matrix = 24;
    if (closed.size() <= largest_matrix) {
        out("linking numbers of the closed lines (Gauss, by line id; x for two that meet)\n");
        std::map<std::pair<int64_t, int64_t>, double> number;
        // Keyed by the pair as the report stores it. The lookup below puts the smaller id first,
        // so the links must have a < b and cover each pair of closed lines: a key that is not
        // found would be created with 0 and read as unlinked.
        for (const line_link& k : r.links) number[{k.a, k.b}] = k.number;
        std::string head = "      ";
        for (int64_t id : closed) head += format("%6.0f", static_cast<double>(id));
        out(head + "\n");
        for (int64_t a : closed) {
            std::string row = format("%6.0f", static_cast<double>(a));
            for (int64_t b : closed) {
                if (a == b) {
                    row += "     .";
                } else {
                    // The matrix is symmetric: row 7, column 3 and row 3, column 7 both read the
                    // key (3, 7).
                    row += link_cell(number[{std::min(a, b), std::max(a, b)}]);  // NaN where they meet
                }
            }
            out(row + "\n");
        }
    } else {
        out("linking numbers of the " + std::to_string(closed.size()) +
            " closed lines (Gauss; every pair in --json)\n");
        // The map keeps its keys sorted, so the tally is printed from the lowest linking number to
        // the highest.
        std::map<double, int64_t> counts;
        int64_t not_whole = 0, same = 0, crossing = 0, close = 0;
        double worst = 0.0;
        for (const line_link& k : r.links) {
            // Pairs that meet are counted by their reason and leave the loop here. Their number is
            // NaN, which would otherwise be counted as not whole.
            if (k.relation != pair_relation::apart) {
                ++(k.relation == pair_relation::same_line  ? same
                   : k.relation == pair_relation::crossing ? crossing
                                                           : close);
                continue;
            }
            if (near_whole(k.number)) {
                // -0.0 and 0.0 are the same key to the map, but the one inserted first is the one
                // printed, so the sign is removed before insertion.
                ++counts[std::round(k.number) == 0.0 ? 0.0 : std::round(k.number)];
            } else {
                ++not_whole;
            }
            // Taken over the pairs that are not near whole as well, so one bad pair shows up in
            // the last line. A number of 3.0000002 contributes 2e-07.
            worst = std::max(worst, std::fabs(k.number - std::round(k.number)));
        }
        for (const auto& [value, count] : counts) {
            out("  " + std::to_string(count) + " pairs link " + format("%.0f", value) + "\n");
        }
        if (same > 0) out("  " + std::to_string(same) + " pairs are one line traced twice: no linking number\n");
        if (crossing > 0) {
            out("  " + std::to_string(crossing) +
                " pairs are a B and a J line on one torus, which cross: no linking number\n");
        }
        if (close > 0) {
            out("  " + std::to_string(close) +
                " pairs come nearer than their polygons follow the lines: no linking number\n");
        }
        if (not_whole > 0) out("  " + std::to_string(not_whole) + " pairs not a whole number\n");
        out("  farthest from a whole number: " + format("%.2g", worst) + "\n");
    }
}

// Prints each shell's integrated helicity and, where its closed B lines agree on one linking
// number, the value that follows from that number and the toroidal flux, so that the two can be
// compared by eye. Both use %.15g to make small differences visible.
void write_helicity(const topology_report& r, const text_sink& out)
{
    out("helicity per shell (value = 2 * integral of A . B over the shell, model units; its error by halving the "
        "quadrature's nodes)\n");
    for (const shell_reading& s : r.shells) {
        std::string row = "  shell " + std::to_string(s.helicity.shell) + ": " + format("%.15g", s.helicity.value) +
                          " +- " + format("%.1e", s.helicity.error);
        if (s.linking_agrees) {
            row += "; its " + std::to_string(s.closed_b_lines) + " closed B lines all link each other " +
                   format("%.0f", s.b_linking) + " times: 2 * linking * flux^2 = " + format("%.15g", s.from_linking) +
                   " (toroidal flux " + format("%.15g", s.toroidal_flux) + ")";
        } else if (s.closed_b_lines >= 2) {
            row += "; its closed B lines do not all link alike";
        } else {
            row += "; fewer than two closed B lines to read it from";
        }
        out(row + "\n");
    }
}

// ---------------------------------------------------------------------------
// The JSON

std::string ends_json(const line_reading& l)
{
    // The backward end comes first, then the forward end.
    return "[" + json_string(line_end_name(l.backward_end)) + ", " + json_string(line_end_name(l.forward_end)) + "]";
}

// Builds the object for one line. The key names and the use of null for undefined turns or
// transform are what readers of the JSON depend on.
std::string line_json(const line_reading& l)
{
    std::string o = "{\"id\": " + std::to_string(l.id);
    o += ", \"field\": " + json_string(field_name(l.kind));
    o += ", \"source\": " + json_string(seed_source_name(l.source));
    o += ", \"seed\": " + json_triple(l.seed);
    o += ", \"shell\": " + std::to_string(l.shell);
    o += ", \"psi\": " + json_number(l.psi);
    // The explicit std::string is needed because two C string pointers cannot be added.
    o += std::string(", \"closed\": ") + (l.closed ? "true" : "false");
    o += ", \"length\": " + json_number(l.length);
    o += ", \"length_bound\": " + json_number(l.length_bound);
    o += ", \"turns_z\": " + (l.turns.defined ? json_number(l.turns.turns_z) : std::string("null"));
    o += ", \"turns_core\": " + (l.turns.defined ? json_number(l.turns.turns_core) : std::string("null"));
    double t = 0.0;
    o += ", \"transform\": " + (transform_of(l, t) ? json_number(t) : std::string("null"));
    o += ", \"ends\": " + ends_json(l);
    o += ", \"points\": " + std::to_string(l.points.size());
    return o + "}";
}

// Why a pair has no number.
std::string relation_json(pair_relation r)
{
    // The text starts with its own comma, so the caller can append it straight after the number. A
    // pair that is apart adds nothing. There is no default case, which lets a compiler warn when a
    // new relation is not handled.
    switch (r) {
    case pair_relation::same_line: return ", \"meet\": \"one line traced twice\"";
    case pair_relation::crossing: return ", \"meet\": \"a B and a J line on one torus cross\"";
    case pair_relation::too_close: return ", \"meet\": \"nearer than the polygons follow the lines\"";
    case pair_relation::apart: break;
    }
    return "";
}

std::string shell_json(const shell_reading& s)
{
    std::string o = "{\"shell\": " + std::to_string(s.helicity.shell);
    o += ", \"value\": " + json_number(s.helicity.value);
    o += ", \"error\": " + json_number(s.helicity.error);
    // The stored value is twice the integral, so a value of 3 gives an integral of 1.5.
    o += ", \"integral_A_dot_B\": " + json_number(0.5 * s.helicity.value);
    o += ", \"toroidal_flux\": " + json_number(s.toroidal_flux);
    o += ", \"closed_B_lines\": " + std::to_string(s.closed_b_lines);
    // Without agreement there is no single linking number for the shell, so this key and the next
    // are null.
    o += ", \"B_linking\": " + (s.linking_agrees ? json_number(s.b_linking) : std::string("null"));
    o += ", \"from_linking\": " + (s.linking_agrees ? json_number(s.from_linking) : std::string("null"));
    return o + "}";
}

}  // namespace

void write_topology_text(const topology_report& r, int32_t n, double tolerance, const text_sink& out)
{
    // The heading comes first and states totals, so the lines are counted in a pass of their own
    // before the tables are written.
    int64_t b = 0, j = 0, closed = 0;
    for (const line_reading& l : r.lines) {
        (l.kind == field_kind::b ? b : j) += 1;
        closed += l.closed ? 1 : 0;
    }
    out("n = " + std::to_string(n) + "; " + std::to_string(r.lines.size()) + " lines (" + std::to_string(b) + " B, " +
        std::to_string(j) + " J), " + std::to_string(closed) + " closed; tracer error bound " +
        format("%g", tolerance) + "\n");
    write_lines_table(r, out);
    write_linking(r, out);
    write_helicity(r, out);
}

// Writes one object in pieces, so the output is valid JSON only once the last piece is out. Unlike
// the text, it lists every link of the report, however many closed lines there are.
void write_topology_json(const topology_report& r, int32_t n, double tolerance, const text_sink& out)
{
    out("{\"n\": " + std::to_string(n) + ", \"tolerance\": " + json_number(tolerance) + ",\n \"lines\": [");
    // The comma goes before each element except the first, so there is no trailing comma and an
    // empty list comes out as [].
    for (size_t i = 0; i < r.lines.size(); ++i) out((i ? ",\n  " : "\n  ") + line_json(r.lines[i]));
    out("],\n \"linking\": [");
    for (size_t i = 0; i < r.links.size(); ++i) {
        const line_link& k = r.links[i];
        out(std::string(i ? ",\n  " : "\n  ") + "{\"a\": " + std::to_string(k.a) + ", \"b\": " + std::to_string(k.b) +
            ", \"number\": " + json_number(k.number) + relation_json(k.relation) + "}");
    }
    out("],\n \"helicity\": [");
    for (size_t i = 0; i < r.shells.size(); ++i) out((i ? ",\n  " : "\n  ") + shell_json(r.shells[i]));
    out("]}\n");
}

// ---------------------------------------------------------------------------
// The punctures

void write_punctures_text(const topology_report& r, int32_t n, const text_sink& out)
{
    // Rows follow the order of the report's lines, and a line without crossings gets no row.
    out("n = " + std::to_string(n) +
        "; crossings of the half-plane phi = 0 (y = 0, x > 0) as (rho, z), rho the "
        "distance from the z axis; direction +1 towards y > 0\n");
    out("  line field          rho            z  direction\n");
    for (const line_reading& l : r.lines) {
        for (const puncture_point& p : punctures_of(l)) {
            char row[128];
            // %+d writes the sign of a positive direction too, so the column shows +1 and not 1.
            std::snprintf(row, sizeof row, "%6lld %-5s %12.8f %12.8f  %+d\n", static_cast<long long>(l.id),
                          field_name(l.kind), p.rho, p.z, p.direction);
            out(row);
        }
    }
}

void write_punctures_json(const topology_report& r, int32_t n, const text_sink& out)
{
    out("{\"n\": " + std::to_string(n) + ", \"coordinates\": [\"rho\", \"z\"], \"punctures\": [");
    // A flag replaces the index test used for the other lists, because the first lines may have no
    // crossings and the first element can then come from a later line.
    bool first = true;
    for (const line_reading& l : r.lines) {
        for (const puncture_point& p : punctures_of(l)) {
            out(std::string(first ? "\n  " : ",\n  ") + "{\"line\": " + std::to_string(l.id) +
                ", \"field\": " + json_string(field_name(l.kind)) + ", \"rho\": " + json_number(p.rho) +
                ", \"z\": " + json_number(p.z) + ", \"direction\": " + std::to_string(p.direction) + "}");
            first = false;
        }
    }
    out("]}\n");
}
