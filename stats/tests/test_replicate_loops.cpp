// Loops of replicates on every core: each result, and where the program's
// random stream is left, must be those of the loop run replicate by
// replicate on one thread; a loop the user stops, or that fails, leaves the
// stream where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/baseline.hpp"
#include "core/procrustes.hpp"
#include "runtime/frontend.hpp"
#include "runtime/linalg.hpp"
#include "runtime/long_work.hpp"
#include "runtime/parallel.hpp"
#include "runtime/random.hpp"
#include "runtime/scripted_frontend.hpp"
#include "runtime/tests/thread_checks.hpp"
#include "stats/assignment.hpp"
#include "stats/bootstrap_ranges.hpp"
#include "stats/consensus.hpp"
#include "stats/distances.hpp"
#include "stats/goodall.hpp"
#include "stats/procrustes_steps.hpp"
#include "stats/resampling.hpp"

namespace {

using rt::Matrix;

// n specimens of k landmarks around an ellipse, each moved, scaled, turned
// and disturbed on its own; the same arguments give the same sample.
Matrix sample(int n, int k, double shift, unsigned seed) {
    Matrix x(n, 2 * k + 1);
    unsigned state = seed;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0 - 0.5;
    };
    for (int i = 0; i < n; ++i) {
        const double theta = noise(), s = 1 + 0.3 * noise();
        for (int j = 0; j < k; ++j) {
            const double a = 6.283185307179586 * j / k;
            const double px = 2 * std::cos(a) + 0.1 * noise() + (j == 1 ? shift : 0), py = std::sin(a) + 0.1 * noise();
            x(i, 2 * j) = s * (px * std::cos(theta) - py * std::sin(theta)) + noise();
            x(i, 2 * j + 1) = s * (px * std::sin(theta) + py * std::cos(theta)) + noise();
        }
        x(i, 2 * k) = 5 * s;
    }
    return x;
}

bool same_bits(const Matrix& a, const Matrix& b) {
    return a.rows() == b.rows() && a.cols() == b.cols() &&
           std::memcmp(a.data(), b.data(), sizeof(double) * static_cast<std::size_t>(a.size())) == 0;
}

// The next draw of the program's stream, without taking it.
double next_draw() {
    rt::RandomStream copy = rt::random_stream();
    return copy.rand();
}

// The first draw of the stream seeded with `seed`, the stream left as it was.
double next_draw_after_seed(std::uint64_t seed) {
    rt::RandomStream s;
    s.seed(seed);
    return s.rand();
}

// One resample of x, row ceil(m u) for each of its m draws.
Matrix resample(const Matrix& x) {
    Matrix boot(x.rows(), x.cols());
    for (rt::Index j = 0; j < x.rows(); ++j)
        boot.row(j) = x.row(stats::detail::draw_row_number(x.rows(), rt::random_stream().rand()) - 1);
    return boot;
}

// The loops as they are defined, replicate by replicate on this thread.
Matrix one_thread_goodfboot(const Matrix& x1, const Matrix& x2, int nboots, bool np) {
    const Matrix xcom = rt::vcat(x1, x2);
    const rt::Index l = xcom.rows();
    Matrix vlist(1, l);
    for (rt::Index j = 0; j < l; ++j) vlist(0, j) = static_cast<double>(j + 1);
    Matrix y(1, nboots);
    for (int i = 0; i < nboots; ++i) {
        const Matrix blist = stats::getboot(vlist);
        Matrix g1(x1.rows(), xcom.cols()), g2(x2.rows(), xcom.cols());
        for (rt::Index j = 0; j < x1.rows(); ++j) g1.row(j) = xcom.row(static_cast<rt::Index>(blist(0, j)) - 1);
        for (rt::Index j = 0; j < x2.rows(); ++j)
            g2.row(j) = xcom.row(static_cast<rt::Index>(blist(0, x1.rows() + j)) - 1);
        y(0, i) = (np ? stats::goodftstNP(g1, g2) : stats::goodftst(g1, g2))(0, 0);
    }
    return rt::sort(y).values;
}

using MeanShape = std::function<Matrix(const Matrix&)>;
using Distance = std::function<Matrix(const Matrix&, const Matrix&)>;

// The distances of the replicates of the pairs (groups 0-1, then 2-3).
std::vector<Matrix> one_thread_distances(const std::vector<Matrix>& groups, int nboots, const MeanShape& mean,
                                         const Distance& distance) {
    std::vector<Matrix> plists(groups.size() / 2, Matrix(1, nboots));
    for (int i = 0; i < nboots; ++i) {
        std::vector<Matrix> boots;
        for (const Matrix& g : groups) boots.push_back(resample(g));
        for (std::size_t p = 0; p < plists.size(); ++p)
            plists[p](0, i) = distance(mean(boots[2 * p]), mean(boots[2 * p + 1]))(0, 0);
    }
    return plists;
}

class ReplicateLoops : public ::testing::Test {
protected:
    void TearDown() override {
        rt::random_stream().seed(rt::RandomStream::default_seed);
        if (previous_) rt::set_frontend(std::move(previous_));
    }
    // A front end that asks to stop at its first report of progress.
    void stop_at_first_report() {
        struct Stopping : rt::ScriptedFrontEnd {
            bool work_progress(std::int64_t) override { return true; }
        };
        previous_ = rt::set_frontend(std::make_unique<Stopping>());
    }
    std::unique_ptr<rt::FrontEnd> previous_;
};

// Several blocks of replicates (samples this small take 64 a block) on the
// workers, against the one-thread loop from the same stream: the same
// values to the bit, and the stream left at the same draw.
TEST_F(ReplicateLoops, EveryBootstrapEqualsItsOneThreadLoopBitForBit) {
    const Matrix a = sample(9, 5, 0.0, 3u), b = sample(7, 5, 0.3, 5u);
    const Matrix c = sample(6, 5, 0.1, 7u), d = sample(8, 5, 0.2, 11u);
    const Matrix sbr_a = core::meth3sup(core::basereg(a, 1, 3)), sbr_b = core::meth3sup(core::basereg(b, 1, 3));
    const MeanShape consensus = [](const Matrix& x) { return core::getconsensus(x).y; };
    const MeanShape full = [](const Matrix& x) { return stats::getconsensuspcafull(x).y; };
    const MeanShape plain = [](const Matrix& x) { return stats::detail::column_mean(x); };
    constexpr int n = 300;
    const auto summary = [](const Matrix& p) { return stats::detail::bootstrap_summary(p, 0.05); };
    struct Case {
        const char* name;
        std::function<Matrix()> loop, one_thread;
    };
    const Case cases[] = {
        {"goodfboot", [&] { return stats::goodfboot(a, b, n); }, [&] { return one_thread_goodfboot(a, b, n, false); }},
        {"goodfbootNP", [&] { return stats::goodfbootNP(sbr_a, sbr_b, n); },
         [&] { return one_thread_goodfboot(sbr_a, sbr_b, n, true); }},
        {"pdistbootshow2", [&] { return stats::pdistbootshow2(a, b, n, 0.05); },
         [&] {
             return summary(one_thread_distances({a, b}, n, consensus, stats::pdisthds2)[0]);
         }},
        {"pdistbootfull", [&] { return stats::pdistbootfull(a, b, n, 0.05); },
         [&] {
             return summary(one_thread_distances({a, b}, n, full, stats::fullpdist)[0]);
         }},
        {"sbrdistbootshow", [&] { return stats::sbrdistbootshow(sbr_a, sbr_b, n, 0.05); },
         [&] {
             return summary(one_thread_distances({sbr_a, sbr_b}, n, plain, stats::pdistbc)[0]);
         }},
        {"pdistbootshow3", [&] { return stats::pdistbootshow3(a, b, c, d, n, 0.05); },
         [&] {
             const std::vector<Matrix> p = one_thread_distances({a, b, c, d}, n, consensus, stats::pdisthds2);
             const Matrix first = summary(p[0]), third = summary(p[1]), difference = summary(p[0] - p[1]);
             Matrix y(1, 10);
             y << first.leftCols(5), difference(0, 0), difference(0, 1), third(0, 0), third(0, 1), third(0, 4);
             return y;
         }},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        rt::random_stream().seed(17);
        const Matrix expected = entry.one_thread();
        const double after = next_draw();
        rt::random_stream().seed(17);
        EXPECT_TRUE(same_bits(entry.loop(), expected));
        EXPECT_EQ(next_draw(), after);
    }
}

// The means a bootstrap shows come in replicate order, as the one-thread
// loop forms them.
TEST_F(ReplicateLoops, ShownMeansComeInReplicateOrder) {
    const Matrix a = core::meth3sup(core::basereg(sample(9, 4, 0.0, 3u), 1, 2));
    const Matrix b = core::meth3sup(core::basereg(sample(7, 4, 0.2, 5u), 1, 2));
    rt::random_stream().seed(23);
    std::vector<Matrix> expected;
    for (int i = 0; i < 200; ++i)
        for (const Matrix* g : {&a, &b}) expected.push_back(stats::detail::column_mean(resample(*g)));
    rt::random_stream().seed(23);
    std::vector<Matrix> shown;
    stats::sbrdistbootshow(a, b, 200, 0.05, [&](const Matrix& m1, const Matrix& m2) {
        shown.push_back(m1);
        shown.push_back(m2);
    });
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(same_bits(shown[i], expected[i])) << i;
}

// The Monte-Carlo ranges: group by group, point by point, one normal draw per
// eigenvector, as one thread takes them.
TEST_F(ReplicateLoops, MonteCarloRangesEqualTheirOneThreadLoopBitForBit) {
    const Matrix scores = sample(30, 2, 0.0, 13u).leftCols(3);
    Matrix groups(30, 1);
    for (int i = 0; i < 30; ++i) groups(i, 0) = static_cast<double>(i % 3 == 0 ? 7 : i % 3 == 1 ? 2 : 5);
    rt::random_stream().seed(29);
    Matrix expected(3, 5);
    for (int g = 0; g < 3; ++g) {
        Matrix members(10, 3);
        for (int i = 0; i < 10; ++i) members.row(i) = scores.row(3 * i + g);
        const rt::EigSym eig = rt::eig_sym(rt::cov(members));
        std::vector<double> d(stats::cva_distance_draws);
        for (double& di : d) {
            Matrix t = Matrix::Zero(3, 1);
            for (int j = 0; j < 3; ++j)
                t += std::sqrt(std::max(eig.values(j, 0), 0.0)) * rt::random_stream().randn() * eig.vectors.col(j);
            double ss = 0;
            for (int i = 0; i < 3; ++i) ss += t(i, 0) * t(i, 0);
            di = std::sqrt(ss);
        }
        double sum = 0, dev = 0;
        for (double di : d) sum += di;
        const double mean = sum / stats::cva_distance_draws;
        for (double di : d) dev += (di - mean) * (di - mean);
        std::sort(d.begin(), d.end());
        expected.row(g) << d[4749], d[4949], d[4994], std::sqrt(dev / (stats::cva_distance_draws - 1)), mean;
    }
    const double after = next_draw();
    rt::random_stream().seed(29);
    EXPECT_TRUE(same_bits(stats::rangeCVADist(scores, groups), expected));
    EXPECT_EQ(next_draw(), after);
}

// Any block size: replicate i gets draws [3i, 3i + 3) of the stream, and the
// stream ends after the last.
TEST_F(ReplicateLoops, EachBlockGetsTheStreamAtItsFirstReplicate) {
    for (const rt::Index grain : {1, 7, 100, 1000}) {
        SCOPED_TRACE(grain);
        rt::random_stream().seed(31);
        std::vector<double> expected(300);
        for (double& u : expected) u = rt::random_stream().rand();
        const double after = next_draw();
        rt::random_stream().seed(31);
        std::vector<double> got(300);
        stats::run_replicates("Test", 100, 3, grain, [&](rt::Index begin, rt::Index end, rt::RandomStream& draws) {
            for (rt::Index i = begin; i < end; ++i)
                for (int d = 0; d < 3; ++d) got[static_cast<std::size_t>(3 * i + d)] = draws.rand();
        });
        EXPECT_EQ(got, expected);
        EXPECT_EQ(next_draw(), after);
    }
}

TEST_F(ReplicateLoops, AFailedLoopLeavesTheStreamWhereItWas) {
    rt::random_stream().seed(37);
    const double before = next_draw();
    EXPECT_THROW(stats::run_replicates("Test", 1000, 5, 10,
                                       [](rt::Index begin, rt::Index, rt::RandomStream&) {
                                           if (begin == 500) throw std::runtime_error("bad block");
                                       }),
                 std::runtime_error);
    EXPECT_EQ(next_draw(), before);
}

// Replicate i's value made of its draws, so that any replicate given the
// wrong draws shows.
void replicate_values(std::vector<double>& values, rt::Index begin, rt::Index end, rt::RandomStream& draws) {
    for (rt::Index i = begin; i < end; ++i) {
        double v = 0;
        for (int d = 0; d < 4; ++d) v = 2 * v + draws.rand();
        values[static_cast<std::size_t>(i)] = v;
    }
}

// No memory in one replicate on a worker while others run: that error, and
// no other, comes out once every worker has ended its block (no replicate
// runs after), the stream is back where it was, and the next loop gives what
// a loop before the failure gave.
TEST_F(ReplicateLoops, ALoopThatRunsOutOfMemoryOnAWorkerEndsCleanly) {
    // 50 blocks of 5 replicates for each thread: stopped, the loop starts
    // fewer than all of them. (How many fewer depends on how long the thread
    // that fails is kept off its core while the others go on: on a loaded
    // machine, many.)
    const rt::Index count = 250 * static_cast<rt::Index>(rt::worker_count());
    const auto loop = [&](const stats::ReplicateBlock& body) { stats::run_replicates("Test", count, 4, 5, body); };
    rt::random_stream().seed(43);
    std::vector<double> expected(static_cast<std::size_t>(count));
    loop([&](rt::Index begin, rt::Index end, rt::RandomStream& draws) {
        replicate_values(expected, begin, end, draws);
    });
    const double after = next_draw();

    rt::random_stream().seed(43);
    const std::thread::id action = std::this_thread::get_id();
    const bool alone = rt::worker_count() == 1;
    std::atomic<int> started{0}, running{0};
    std::atomic<bool> thrown{false}, others_ran_meanwhile{alone};
    std::vector<double> got(static_cast<std::size_t>(count));
    try {
        loop([&](rt::Index begin, rt::Index end, rt::RandomStream& draws) {
            ++started;
            const rt_test::RunningBlock counted(running);
            EXPECT_NE(std::this_thread::get_id(), action);  // the action's thread only reports
            if (begin >= 100 && !thrown.exchange(true)) {
                others_ran_meanwhile = alone || rt_test::wait_until([&] { return running.load() >= 2; });
                throw rt_test::InjectedOutOfMemory();
            }
            replicate_values(got, begin, end, draws);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
        FAIL() << "no exception";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "injected");
    }
    EXPECT_TRUE(others_ran_meanwhile);
    EXPECT_EQ(running.load(), 0);
    const int blocks = started.load();
    EXPECT_LT(blocks, count / 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started.load(), blocks);
    EXPECT_EQ(next_draw(), next_draw_after_seed(43));

    loop([&](rt::Index begin, rt::Index end, rt::RandomStream& draws) { replicate_values(got, begin, end, draws); });
    EXPECT_EQ(got, expected);
    EXPECT_EQ(next_draw(), after);
}

// A bootstrap far too long to finish, stopped at the first report: it
// throws WorkStopped and the next run starts from the same draw.
TEST_F(ReplicateLoops, AStoppedBootstrapLeavesTheStreamWhereItWas) {
    stop_at_first_report();
    const Matrix a = sample(9, 5, 0.0, 3u), b = sample(7, 5, 0.3, 5u);
    rt::random_stream().seed(41);
    const double before = next_draw();
    EXPECT_THROW(stats::goodfboot(a, b, 1e6), rt::WorkStopped);
    EXPECT_EQ(next_draw(), before);
}

}  // namespace
