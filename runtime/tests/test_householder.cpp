// The Householder QR factorisation and products with its orthogonal factor,
// spread over every core, give Eigen's one-thread results bit for bit.
#include <gtest/gtest.h>

#include <cstring>

#include <Eigen/QR>

#include "runtime/householder.hpp"
#include "runtime/matrix.hpp"
#include "runtime/random.hpp"

namespace {

bool same_bits(const rt::Matrix& a, const rt::Matrix& b) {
    return a.rows() == b.rows() && a.cols() == b.cols() &&
           std::memcmp(a.data(), b.data(), sizeof(double) * static_cast<std::size_t>(a.size())) == 0;
}

TEST(Householder, FactorisationAndProductsAreEigensBitForBit) {
    struct Case {
        rt::Index rows, cols, others;  // the factorised matrix, and the columns Q is applied to
    };
    rt::RandomStream rs;
    // Few and many reflectors (Eigen applies fewer than 48 one by one), panel
    // edges on and off the column blocks, and the null-space completion of a
    // tall matrix.
    for (const Case c :
         {Case{1200, 99, 1101}, Case{700, 300, 400}, Case{300, 20, 280}, Case{130, 130, 65}, Case{500, 97, 3}}) {
        const rt::Matrix a = rs.randn(c.rows, c.cols);
        const Eigen::HouseholderQR<rt::Matrix> want(a);
        rt::Matrix factor = a;
        Eigen::VectorXd coefficients;
        rt::householder_qr(factor, coefficients);
        EXPECT_TRUE(same_bits(factor, want.matrixQR())) << c.rows << " x " << c.cols;
        EXPECT_TRUE(same_bits(coefficients, want.hCoeffs())) << c.rows << " x " << c.cols;

        rt::Matrix x = rt::Matrix::Zero(c.rows, c.others);
        x.bottomRows(std::min(c.rows, c.others)).setIdentity();
        x.col(0) = rs.randn(c.rows, 1);
        rt::Matrix expected = x;
        expected.applyOnTheLeft(want.householderQ());
        rt::apply_householder_q(factor, coefficients, x);
        EXPECT_TRUE(same_bits(x, expected)) << c.rows << " x " << c.cols << " on " << c.others;
    }
}

}  // namespace
