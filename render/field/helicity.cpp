#include "render/field/helicity.h"

#include "render/field/physical_field.h"
#include "render/field/vector_potential.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double pi = std::numbers::pi;

// The integral over k < r < k + 1, 0 < theta < pi of f(r, theta), by the
// product of two rules of `count` nodes.
template <class integrand>
double over_shell(int64_t shell, int count, integrand f)
{
    std::vector<double> x(static_cast<size_t>(count)), w(static_cast<size_t>(count));
    gauss_legendre(count, x.data(), w.data());
    const double k = static_cast<double>(shell);
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double r = k + 0.5 * (1.0 + x[static_cast<size_t>(i)]);
        double row = 0.0;
        for (int j = 0; j < count; ++j) {
            const double theta = 0.5 * pi * (1.0 + x[static_cast<size_t>(j)]);
            row += w[static_cast<size_t>(j)] * f(r, theta);
        }
        sum += w[static_cast<size_t>(i)] * row;
    }
    return sum * 0.5 * (0.5 * pi);
}

double a_dot_b_integral(int32_t n, int64_t shell, int count)
{
    // dV = 2 pi r^2 sin(theta) dr dtheta about the axis.
    return 2.0 * pi * over_shell(shell, count, [n](double r, double theta) {
               const spherical_components a = vector_potential_components(n, r, theta);
               const spherical_components b = field_components(field_kind::b, n, r, theta);
               return (a.r * b.r + a.theta * b.theta + a.phi * b.phi) * r * r * std::sin(theta);
           });
}

}  // namespace

void gauss_legendre(int count, double* nodes, double* weights)
{
    for (int i = 0; i < count; ++i) {
        // Tricomi's first guess for the i-th root from the right, then Newton.
        double x = std::cos(pi * (i + 0.75) / (count + 0.5));
        double derivative = 1.0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1.0, p1 = x;
            for (int k = 2; k <= count; ++k) {
                const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = count * (x * p1 - p0) / (x * x - 1.0);
            const double step = p1 / derivative;
            x -= step;
            if (std::fabs(step) < 1e-16) break;
        }
        nodes[i] = x;
        weights[i] = 2.0 / ((1.0 - x * x) * derivative * derivative);
    }
}

shell_helicity helicity_of_shell(int32_t n, int64_t shell, int nodes)
{
    shell_helicity out;
    out.shell = shell;
    out.nodes = nodes;
    const double fine = 2.0 * a_dot_b_integral(n, shell, nodes);
    const double coarse = 2.0 * a_dot_b_integral(n, shell, nodes / 2 > 0 ? nodes / 2 : 1);
    out.value = fine;
    out.error = std::fabs(fine - coarse);
    return out;
}

double toroidal_flux_of_shell(int64_t shell, int nodes)
{
    // The half-plane's area element is r dr dtheta; B_phi does not depend on n.
    return over_shell(shell, nodes, [](double r, double theta) {
        return std::fabs(field_components(field_kind::b, 1, r, theta).phi) * r;
    });
}
