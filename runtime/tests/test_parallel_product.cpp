#include <gtest/gtest.h>

#include "runtime/parallel_product.hpp"

namespace {

// The split product is the one-thread product to the last bit, for blocks
// ending on and off multiples of the micro-kernel's width and for a
// transposed left side.
TEST(ParallelProduct, EqualsTheWholeProductBitForBit) {
    struct Case {
        rt::Index m, depth, n;
    };
    // Then sizes on either side of each limit below which the product runs
    // as one: 16 rows, an inner size of 16, 64 columns, 4e6 multiply-adds;
    // and column counts that leave one, two or no columns past the blocks.
    for (const Case c :
         {Case{200, 300, 1001}, Case{37, 1500, 203}, Case{1, 5000, 900}, Case{500, 500, 66}, Case{20, 20, 20},
          Case{15, 600, 600}, Case{16, 600, 600}, Case{600, 15, 600}, Case{600, 16, 600}, Case{300, 300, 63},
          Case{300, 300, 64}, Case{100, 200, 199}, Case{100, 200, 200},
          // A last block of one column, two and none.
          Case{100, 300, 257}, Case{100, 300, 258}, Case{100, 300, 256}}) {
        const rt::Matrix a = rt::Matrix::Random(c.m, c.depth);
        const rt::Matrix b = rt::Matrix::Random(c.depth, c.n);
        const rt::Matrix whole = a * b;
        const rt::Matrix split = rt::multiply(a, b);
        EXPECT_TRUE((whole.array() == split.array()).all()) << c.m << "x" << c.depth << "x" << c.n;

        const rt::Matrix at = a.transpose();
        rt::Matrix out(c.m, c.n);
        rt::multiply_into(out, at.transpose(), b);
        const rt::Matrix whole_t = at.transpose() * b;
        EXPECT_TRUE((whole_t.array() == out.array()).all()) << "transposed " << c.m << "x" << c.depth << "x" << c.n;
    }
}

}  // namespace
