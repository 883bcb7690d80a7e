#include "render/field/torus_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

// Contents: the torus's trace in the half-plane; one circuit; the closing tori.

namespace {

constexpr double pi = std::numbers::pi;
constexpr double half_pi = pi / 2.0;

// ---------------------------------------------------------------------------
// The trace cos x cos y = c: the radius along the ray of angle u.

double trace_radius(double u, double c)
{
    const double cu = std::cos(u), su = std::sin(u);
    double low = 0.0, high = half_pi / std::max(std::fabs(cu), std::fabs(su));
    double rho = std::min(std::sqrt(2.0 * (1.0 - c)), 0.5 * (low + high));
    for (int i = 0; i < 80; ++i) {
        const double cx = std::cos(rho * cu), cy = std::cos(rho * su);
        const double g = cx * cy - c;
        if (g > 0.0) {
            low = rho;
        } else {
            high = rho;
        }
        const double slope = -cu * std::sin(rho * cu) * cy - su * cx * std::sin(rho * su);
        double next = slope < 0.0 ? rho - g / slope : 0.5 * (low + high);
        if (!(next > low && next < high)) next = 0.5 * (low + high);
        const double step = std::fabs(next - rho);
        rho = next;
        if (step <= 1e-16 * high || high - low <= 1e-16 * high) break;
    }
    return rho;
}

// dphi/du, ds/du and the sign of du/dt at the trace's point on the ray u.
struct trace_sample {
    double dphi_du;
    double ds_du;
    int direction;
    bool ok;
};

trace_sample sample_at(field_kind kind, int32_t n, int64_t shell, double c, double u)
{
    const double rho = trace_radius(u, c);
    const double x = rho * std::cos(u), y = rho * std::sin(u);
    const double r = static_cast<double>(shell) + 0.5 + x / pi;
    const double theta = half_pi - y;
    const spherical_components f = field_components(kind, n, r, theta);
    const double dx = pi * f.r, dy = -f.theta / r;
    const double du = (x * dy - y * dx) / (rho * rho);
    const double dphi = f.phi / (r * std::sin(theta));
    const double speed = std::sqrt(f.r * f.r + f.theta * f.theta + f.phi * f.phi);
    trace_sample s{dphi / du, speed / std::fabs(du), du > 0.0 ? 1 : -1, std::isfinite(dphi / du) && du != 0.0};
    return s;
}

// ---------------------------------------------------------------------------
// The closing tori: J's turns about the axis per turn about the core, q, as a
// function of where the torus meets the plane z = 0 outside the core,
// x0 = acos(sqrt(psi)) in (0, pi/2).

double psi_of_offset(double x0)
{
    const double c = std::cos(x0);
    return c * c;
}

struct turns_ratio {
    double q;
    torus_circuit circuit;
};

turns_ratio ratio_at(int32_t n, int64_t shell, double x0)
{
    const torus_circuit c = circuit_of_torus(field_kind::j, n, shell, psi_of_offset(x0));
    return {c.turns_z * c.turns_core, c};
}

// The x0 in [a, b] where q = target, q(a) - target and q(b) - target of
// opposite signs, by regula falsi with the Illinois change.
double offset_for(int32_t n, int64_t shell, double target, double a, double fa, double b, double fb)
{
    int kept = 0;
    double x = a;
    for (int i = 0; i < 100 && b - a > 1e-15; ++i) {
        x = (a * fb - b * fa) / (fb - fa);
        if (!(x > a && x < b)) x = 0.5 * (a + b);
        const double fx = ratio_at(n, shell, x).q - target;
        if (fx == 0.0) return x;
        if ((fx < 0.0) == (fa < 0.0)) {
            a = x;
            fa = fx;
            if (kept == -1) fb *= 0.5;
            kept = -1;
        } else {
            b = x;
            fb = fx;
            if (kept == 1) fa *= 0.5;
            kept = 1;
        }
        if (std::fabs(fx) < 1e-13 * (1.0 + std::fabs(target))) break;
    }
    return x;
}

closing_torus torus_at(int32_t n, int64_t shell, double x0, int turns_z, int poloidal)
{
    const turns_ratio t = ratio_at(n, shell, x0);
    closing_torus out;
    out.shell = shell;
    out.psi = psi_of_offset(x0);
    out.turns_z = t.circuit.turns_core * turns_z;
    out.turns_core = t.circuit.turns_core * poloidal;
    out.length = poloidal * t.circuit.length;
    out.seed = torus_seed(shell, out.psi);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// One circuit

torus_circuit circuit_of_torus(field_kind kind, int32_t n, int64_t shell, double psi)
{
    torus_circuit out;
    if (!(psi > 0.0 && psi < 1.0)) return out;
    const double c = std::sqrt(psi);
    // Trapezoid sums on 2^m nodes, the nodes doubled until two agree.
    int count = 32;
    double turn_sum = 0.0, length_sum = 0.0;
    int direction = 0;
    for (int i = 0; i < count; ++i) {
        const trace_sample s = sample_at(kind, n, shell, c, 2.0 * pi * i / count);
        if (!s.ok || (direction != 0 && s.direction != direction)) return out;
        direction = s.direction;
        turn_sum += s.dphi_du;
        length_sum += s.ds_du;
    }
    double turns = turn_sum * (2.0 * pi / count);
    double length = length_sum * (2.0 * pi / count);
    double change = 0.0;
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < count; ++i) {
            const trace_sample s = sample_at(kind, n, shell, c, 2.0 * pi * (i + 0.5) / count);
            if (!s.ok || s.direction != direction) return out;
            turn_sum += s.dphi_du;
            length_sum += s.ds_du;
        }
        count *= 2;
        const double finer = turn_sum * (2.0 * pi / count);
        const double finer_length = length_sum * (2.0 * pi / count);
        change = std::fabs(finer - turns);
        const bool settled = change <= 1e-13 * std::max(1.0, std::fabs(finer)) &&
                             std::fabs(finer_length - length) <= 1e-13 * finer_length;
        turns = finer;
        length = finer_length;
        if (settled) break;
    }
    // Along the field the circuit goes round the core the way du/dt says.
    out.turns_core = direction;
    out.turns_z = direction * turns / (2.0 * pi);
    out.length = length;
    out.error = change / (2.0 * pi);
    out.defined = true;
    return out;
}

vec3d torus_seed(int64_t shell, double psi)
{
    return {static_cast<double>(shell) + 0.5 + std::acos(std::sqrt(psi)) / pi, 0.0, 0.0};
}

// ---------------------------------------------------------------------------
// The closing tori

std::vector<closing_torus> closing_tori_of_j(int32_t n, int64_t shell, int most_turns)
{
    std::vector<closing_torus> out;
    most_turns = std::clamp(most_turns, 1, 10);
    if (n == 0) {
        for (double psi : {0.75, 0.5, 0.25}) out.push_back(torus_at(n, shell, std::acos(std::sqrt(psi)), 0, 1));
        return out;
    }
    // q sampled over the tori from near the core to near the shell's edge.
    constexpr int samples = 64;
    constexpr double first = 1e-3, last = half_pi - 1e-3;
    double x[samples], q[samples];
    for (int i = 0; i < samples; ++i) {
        x[i] = first + (last - first) * i / (samples - 1);
        q[i] = ratio_at(n, shell, x[i]).q;
    }
    // Every ratio a / b, b poloidal turns and a turns about the axis, in lowest terms.
    struct found {
        double x0;
        int a, b;
    };
    std::vector<found> roots;
    for (int b = 1; b <= most_turns; ++b) {
        for (int a = -most_turns; a <= most_turns; ++a) {
            if (std::gcd(a < 0 ? -a : a, b) != 1) continue;
            const double target = static_cast<double>(a) / b;
            for (int i = 0; i + 1 < samples; ++i) {
                const double fa = q[i] - target, fb = q[i + 1] - target;
                if (!std::isfinite(fa) || !std::isfinite(fb)) continue;
                if (fa == 0.0) {
                    roots.push_back({x[i], a, b});
                } else if ((fa < 0.0) != (fb < 0.0) && fb != 0.0) {
                    roots.push_back({offset_for(n, shell, target, x[i], fa, x[i + 1], fb), a, b});
                }
            }
        }
    }
    std::sort(roots.begin(), roots.end(), [](const found& l, const found& r) { return l.x0 < r.x0; });
    for (const found& f : roots) out.push_back(torus_at(n, shell, f.x0, f.a, f.b));
    return out;
}
