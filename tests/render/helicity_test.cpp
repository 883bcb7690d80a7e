// The helicity of a shell: the quadrature converges (its error falls with the
// nodes) to the value derived by hand below, the error it states bounds the
// true one, and the toroidal flux is that of B_phi over the half-plane.
//
// By hand: with A of vector_potential.h, A . B integrates over the shell to
// n (pi / b)^2 with b = 0.09 pi, the same for every shell: the toroidal flux
// is Phi = pi / b (the integral of pi sin^2(pi r) sin(theta) / b over r and
// theta), and every B line links every other n times.

#include "render/field/helicity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;
constexpr double flux = pi / (0.09 * pi);  // 1 / 0.09

double by_hand(int32_t n) { return 2.0 * n * flux * flux; }

TEST(Helicity, QuadratureConvergesToTheValueByHand)
{
    for (int32_t n : {1, 2, 5, 9}) {
        for (int64_t shell : {0, 1, 4, 9}) {
            double previous = INFINITY;
            std::vector<double> errors;
            for (int nodes : {4, 8, 16, 32, 48}) {
                const shell_helicity h = helicity_of_shell(n, shell, nodes);
                const double error = std::fabs(h.value - by_hand(n));
                errors.push_back(error);
                // The stated error (the change from half the nodes) bounds it.
                EXPECT_LE(error, h.error + 1e-12 * by_hand(n)) << "n " << n << " shell " << shell << " nodes " << nodes;
                if (error > 1e-12 * by_hand(n)) {
                    EXPECT_LT(error, previous) << "nodes " << nodes;
                }
                previous = error;
            }
            // Exponential: from 4 to 16 nodes the error falls by orders of magnitude.
            EXPECT_LT(errors[2], 1e-4 * errors[0]) << "n " << n << " shell " << shell;
            EXPECT_LT(errors.back(), 1e-12 * by_hand(n)) << "n " << n << " shell " << shell;
            EXPECT_LT(helicity_of_shell(n, shell).error, 1e-11 * by_hand(n));
        }
    }
    EXPECT_EQ(helicity_of_shell(0, 3).value, 0.0);
    EXPECT_NEAR(helicity_of_shell(-3, 2).value, by_hand(-3), 1e-10);
}

TEST(Helicity, ToroidalFluxOfEveryShell)
{
    for (int64_t shell : {0, 1, 7, 40}) EXPECT_NEAR(toroidal_flux_of_shell(shell), flux, 1e-12 * flux);
}

TEST(Helicity, GaussLegendreIntegratesPolynomialsExactly)
{
    for (int count : {1, 2, 5, 16, 48}) {
        std::vector<double> x(count), w(count);
        gauss_legendre(count, x.data(), w.data());
        for (int degree = 0; degree < 2 * count; ++degree) {
            double sum = 0.0;
            for (int i = 0; i < count; ++i) sum += w[i] * std::pow(x[i], degree);
            const double exact = degree % 2 == 0 ? 2.0 / (degree + 1) : 0.0;
            EXPECT_NEAR(sum, exact, 1e-14) << count << " nodes, degree " << degree;
        }
    }
}

}  // namespace
