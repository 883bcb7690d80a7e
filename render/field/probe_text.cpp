/*
 * Turns a finished field_probe into text and computes no field values itself. The table and the
 * JSON both decide what to show from the probe's gap markers, not from the numbers, because a
 * missing value still holds its default 0. Both take a gap's wording from one helper, so the two
 * forms give the same reason. Table numbers are rounded to nine significant digits, while those in
 * the JSON go through json_number.
 */
#include "render/field/probe_text.h"

#include "render/field/json_text.h"

#include <cstdio>

namespace {

const char* gap_reason(probe_gap g)
{
    switch (g) {
    case probe_gap::origin: return "at the origin";
    case probe_gap::axis: return "on the z axis";
    case probe_gap::none: break;
    }
    // Callers test for none first, so this empty reason does not reach the output.
    return "";
}

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// Nine digits in %g need at most 16 characters, as in -1.23456789e-100, so the width holds and the
// leading space keeps neighbouring columns apart.
std::string column(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, " %16.9g", v);
    return text;
}

std::string vector_row(const char* name, const probe_vector& v, probe_gap gap)
{
    char head[16];
    std::snprintf(head, sizeof head, "  %-5s", name);
    std::string row = head;
    // The row ends here at a gap, so the zeros left in the vector are not shown as values.
    if (gap != probe_gap::none) return row + " not defined " + gap_reason(gap) + "\n";
    row += column(v.spherical.r) + column(v.spherical.theta) + column(v.spherical.phi) + "  |";
    row += column(v.cartesian.x) + column(v.cartesian.y) + column(v.cartesian.z) + "  |";
    row += column(v.magnitude);
    return row + "\n";
}

}  // namespace

std::string probe_units_line(int32_t n)
{
    return "n = " + std::to_string(n) +
           "; lengths in the model's unit (0.3 m), angles in radians; B on the model's own scale, read as tesla; "
           "J = curl B / mu0 in A/m^2 and J x B in N/m^3 for B in tesla";
}

std::string probe_table(const field_probe& p, int index)
{
    std::string out = "point " + std::to_string(index) + ": x " + number(p.point.x) + "  y " + number(p.point.y) +
                      "  z " + number(p.point.z) + "\n";
    out += "  r " + number(p.r);
    out += p.theta_gap == probe_gap::none ? "  theta " + number(p.theta)
                                          : std::string("  theta not defined ") + gap_reason(p.theta_gap);
    out += p.phi_gap == probe_gap::none ? "  phi " + number(p.phi)
                                        : std::string("  phi not defined ") + gap_reason(p.phi_gap);
    out += "  psi " + number(p.psi) + "\n";
    // On the axis only phi is missing, so the field columns are still printed; at the origin the
    // headings are dropped and each of the three rows below gives the reason.
    if (p.field_gap == probe_gap::none) {
        out += "        ";
        for (const char* h : {"e_r", "e_theta", "e_phi"}) {
            char cell[24];
            std::snprintf(cell, sizeof cell, " %16s", h);
            out += cell;
        }
        out += "   ";
        for (const char* h : {"x", "y", "z"}) {
            char cell[24];
            std::snprintf(cell, sizeof cell, " %16s", h);
            out += cell;
        }
        char cell[24];
        std::snprintf(cell, sizeof cell, "   %16s", "magnitude");
        out += std::string(cell) + "\n";
        // The directions of e_theta and e_phi depend on phi, which has no value here, so the
        // components mean something only with the choice stated.
        if (p.phi_gap == probe_gap::axis) out += "  (e_theta and e_phi taken at phi = 0 on the axis)\n";
    }
    out += vector_row("B", p.b, p.field_gap);
    out += vector_row("J", p.j, p.field_gap);
    out += vector_row("JxB", p.jxb, p.field_gap);
    return out;
}

std::string probe_json(const field_probe& p, int32_t n)
{
    // B, J and J x B share a single gap, so this one flag makes all nine of their entries null
    // together.
    const bool fields = p.field_gap == probe_gap::none;
    auto angle = [](double v, probe_gap g) { return g == probe_gap::none ? json_number(v) : std::string("null"); };
    auto cartesian = [fields](const probe_vector& v) {
        return fields ? json_triple(v.cartesian) : std::string("null");
    };
    auto spherical = [fields](const probe_vector& v) {
        return fields ? json_triple(v.spherical.r, v.spherical.theta, v.spherical.phi) : std::string("null");
    };
    auto magnitude = [fields](const probe_vector& v) {
        return fields ? json_number(v.magnitude) : std::string("null");
    };
    std::string out = "{";
    out += "\"x\": " + json_number(p.point.x) + ", \"y\": " + json_number(p.point.y) +
           ", \"z\": " + json_number(p.point.z);
    out += ", \"r\": " + json_number(p.r) + ", \"theta\": " + angle(p.theta, p.theta_gap) +
           ", \"phi\": " + angle(p.phi, p.phi_gap) + ", \"psi\": " + json_number(p.psi);
    out += ", \"B\": " + cartesian(p.b) + ", \"J\": " + cartesian(p.j) + ", \"JxB\": " + cartesian(p.jxb);
    out += ", \"B_spherical\": " + spherical(p.b) + ", \"J_spherical\": " + spherical(p.j) +
           ", \"JxB_spherical\": " + spherical(p.jxb);
    out += ", \"B_magnitude\": " + magnitude(p.b) + ", \"J_magnitude\": " + magnitude(p.j) +
           ", \"JxB_magnitude\": " + magnitude(p.jxb);
    out += ", \"n\": " + std::to_string(n);
    std::string gaps;
    auto gap = [&gaps](const char* key, probe_gap g) {
        if (g == probe_gap::none) return;
        if (!gaps.empty()) gaps += ", ";
        gaps += json_string(key) + ": " + json_string(std::string("not defined ") + gap_reason(g));
    };
    gap("theta", p.theta_gap);
    gap("phi", p.phi_gap);
    // The spherical and magnitude forms get no entries of their own. On the axis the object holds
    // phi alone; at the origin it holds theta, phi, B, J and JxB.
    for (const char* key : {"B", "J", "JxB"}) gap(key, p.field_gap);
    out += ", \"not_defined\": {" + gaps + "}";
    return out + "}";
}
