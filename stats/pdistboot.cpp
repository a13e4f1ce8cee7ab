/*
 * Bootstraps the distance between group mean shapes. Each replicate resamples every group's rows
 * with replacement, takes a mean shape of each resample and records one distance between means.
 * The two-group entry points differ only in the mean-shape and distance functions they hand to a
 * shared driver. The four-group one also records the distance between groups 3 and 4, and the
 * per-replicate difference of the two distances. Replicates run in blocks through run_replicates,
 * and each block has its own stream copy and its own Resamples workspace. Each distance list is
 * reduced by bootstrap_summary to bounds, fixed percentiles and a standard deviation.
 */
#include "stats/pdistboot.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "core/procrustes.hpp"
#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/random.hpp"
#include "stats/getboot.hpp"
#include "stats/getconsensuspca.hpp"
#include "stats/goodfboot.hpp"
#include "stats/pdist.hpp"
#include "stats/procrustes_steps.hpp"
#include "stats/replicate_streams.hpp"

namespace stats {

namespace detail {

namespace {
// Element i (1-based, computed as a double) of the sorted values.
double pick(const rt::Matrix& sorted, double i) {
    // checked_index checks the 1-based i against 1..size before the -1 turns it into an offset, so
    // a position of 0 is refused rather than read.
    return sorted.data()[rt::checked_index(i, sorted.size()) - 1];
}
}  // namespace

// Returns a 1 x 5 row: lower and upper alpha bounds, the 22% and 78% points, and the spread. For
// example, n = 1000 and alpha = 0.05 pick sorted elements 25, 975, 220 and 780. alpha * n must
// reach 2, or floor gives position 0 and the lower bound fails the index check: n = 10 with alpha
// = 0.05 gives floor(0.25) = 0.
rt::Matrix bootstrap_summary(const rt::Matrix& distances, double alpha) {
    const double n = static_cast<double>(distances.size());
    const rt::Matrix p = rt::sort(distances).values;
    rt::Matrix y(1, 5);
    y(0, 0) = pick(p, std::floor(alpha * n / 2));
    y(0, 1) = pick(p, n - std::ceil(alpha * n / 2));
    y(0, 2) = pick(p, std::floor(0.22 * n));
    y(0, 3) = pick(p, std::ceil(0.78 * n));
    y(0, 4) = rt::std_dev(p)(0, 0);  // of the sorted list, as it stands by then
    return y;
}

}  // namespace detail

namespace {

// Computes a group's mean shape in the resample it is given, which it may use
// as working space.
using MeanShape = rt::Matrix (*)(rt::Matrix&);
using Distance = rt::Matrix (*)(const rt::Matrix&, const rt::Matrix&);

// Every adapter takes the resample by non-const reference, as MeanShape requires. draw refills
// boot before every replicate, so a mean that alters its resample changes no later replicate.
rt::Matrix consensus_mean(rt::Matrix& boot) { return core::consensus_form_in_place(boot); }
rt::Matrix full_consensus_mean(rt::Matrix& boot) { return detail::consensus_pcafull_form_in(boot); }
rt::Matrix column_mean(rt::Matrix& boot) { return detail::column_mean(boot); }

// The groups of a bootstrap, and a block's room for one replicate's
// resamples of them.
struct Resamples {
    // Keeps pointers to the groups, not copies, so they must outlive the object. boot holds one
    // matrix per group, and rows is scratch reused across groups and replicates.
    explicit Resamples(const std::vector<const rt::Matrix*>& groups) : data(groups), boot(groups.size()) {}

    // Resamples every group in turn, each row ceil(m u_j) for its own m
    // draws u_j, into boot.
    void draw(rt::RandomStream& draws) {
        // Consumes exactly one draw per row of each group, in group order. This is the count
        // draws_of reports, which run_replicates relies on to place each block's stream.
        for (std::size_t g = 0; g < data.size(); ++g) {
            const rt::Matrix& x = *data[g];
            const rt::Index m = x.rows();
            rows.resize(static_cast<std::size_t>(m));
            // A draw picks a whole row, then every column copies that row, keeping each specimen's
            // values together. For example, m = 4 and u = 0.3 give ceil(1.2) = 2, which is offset
            // 1.
            for (rt::Index& r : rows) r = detail::draw_row_number(m, draws.rand()) - 1;
            boot[g].resize(m, x.cols());
            for (rt::Index j = 0; j < x.cols(); ++j) {
                const double* from = x.col(j).data();
                double* to = boot[g].col(j).data();
                for (rt::Index i = 0; i < m; ++i) to[i] = from[rows[static_cast<std::size_t>(i)]];
            }
        }
    }

    const std::vector<const rt::Matrix*> data;
    std::vector<rt::Matrix> boot;
    std::vector<rt::Index> rows;
};

// Draws per replicate, and numbers a replicate works through.
rt::Index draws_of(const std::vector<const rt::Matrix*>& groups) {
    // Must equal the draws that Resamples::draw takes per replicate. Otherwise replicate i would
    // not start at draw i times d, and results would depend on the block layout.
    rt::Index n = 0;
    for (const rt::Matrix* x : groups) n += x->rows();
    return n;
}

rt::Index values_of(const std::vector<const rt::Matrix*>& groups) {
    // Total elements, used only to size blocks. For example, two 50 x 21 groups give 2100 values,
    // 2^20 / 2100 = 499, and that is clamped to 64 replicates per block.
    rt::Index n = 0;
    for (const rt::Matrix* x : groups) n += x->size();
    return n;
}

constexpr const char* progress_words = "Bootstrap distances";

rt::Matrix two_group_bootstrap(const rt::Matrix& data1, const rt::Matrix& data2, double nboots, double alpha,
                               MeanShape mean_shape, Distance distance, const ReplicateMeans& show) {
    // Floors nboots; a non-finite value or one below 1 is an error.
    const rt::Index count = detail::replicate_count(nboots);
    const std::vector<const rt::Matrix*> groups{&data1, &data2};
    // Preallocated so each block writes only the slots of its own replicates, with no sharing
    // between threads.
    rt::Matrix plist = rt::Matrix::Zero(1, count);
    // The means of every replicate, kept for `show` until the loop has ended.
    std::vector<rt::Matrix> means(show ? static_cast<std::size_t>(2 * count) : 0);
    run_replicates(progress_words, count, draws_of(groups), replicate_grain(values_of(groups)),
                   [&](rt::Index begin, rt::Index end, rt::RandomStream& draws) {
                       // One workspace per block, so blocks on different threads never share boot
                       // or rows.
                       Resamples r(groups);
                       for (rt::Index i = begin; i < end; ++i) {
                           r.draw(draws);
                           rt::Matrix bmean1 = mean_shape(r.boot[0]);
                           rt::Matrix bmean2 = mean_shape(r.boot[1]);
                           // distance returns a matrix; only its first element is kept.
                           plist(0, i) = distance(bmean1, bmean2)(0, 0);
                           if (show) {
                               means[static_cast<std::size_t>(2 * i)] = std::move(bmean1);
                               means[static_cast<std::size_t>(2 * i + 1)] = std::move(bmean2);
                           }
                       }
                   });
    // show runs after every block has finished, on this thread and in replicate order. Block
    // bodies may not touch graphics or the console.
    for (rt::Index i = 0; show && i < count; ++i)
        show(means[static_cast<std::size_t>(2 * i)], means[static_cast<std::size_t>(2 * i + 1)]);
    return detail::bootstrap_summary(plist, alpha);
}

}  // namespace

rt::Matrix pdistbootfull(const rt::Matrix& data1, const rt::Matrix& data2, double nboots,
                         double alpha) {
    // Full consensus means with fullpdist. Of the two-group entry points, only sbrdistbootshow
    // passes a show callback.
    return two_group_bootstrap(data1, data2, nboots, alpha, &full_consensus_mean, &fullpdist, nullptr);
}

rt::Matrix pdistbootshow2(const rt::Matrix& data1, const rt::Matrix& data2, double nboots,
                          double alpha) {
    return two_group_bootstrap(data1, data2, nboots, alpha, &consensus_mean, &pdisthds2, nullptr);
}

rt::Matrix sbrdistbootshow(const rt::Matrix& data1, const rt::Matrix& data2, double nboots,
                           double alpha, const ReplicateMeans& show) {
    return two_group_bootstrap(data1, data2, nboots, alpha, &column_mean, &pdistbc, show);
}

rt::Matrix pdistbootshow3(const rt::Matrix& data1, const rt::Matrix& data2, const rt::Matrix& data3,
                          const rt::Matrix& data4, double nboots, double alpha) {
    const rt::Index count = detail::replicate_count(nboots);
    // One replicate draws groups 1 to 4 in turn, so draws_of counts the rows of all four.
    const std::vector<const rt::Matrix*> groups{&data1, &data2, &data3, &data4};
    rt::Matrix plist = rt::Matrix::Zero(1, count);
    rt::Matrix plist3 = rt::Matrix::Zero(1, count);
    rt::Matrix plist3d = rt::Matrix::Zero(1, count);
    run_replicates(progress_words, count, draws_of(groups), replicate_grain(values_of(groups)),
                   [&](rt::Index begin, rt::Index end, rt::RandomStream& draws) {
                       Resamples r(groups);
                       for (rt::Index i = begin; i < end; ++i) {
                           // Groups 1 to 4 resampled in turn, before any mean.
                           r.draw(draws);
                           const rt::Matrix bmean1 = consensus_mean(r.boot[0]);
                           const rt::Matrix bmean2 = consensus_mean(r.boot[1]);
                           const rt::Matrix bmean3 = consensus_mean(r.boot[2]);
                           const rt::Matrix bmean4 = consensus_mean(r.boot[3]);
                           plist(0, i) = pdisthds2(bmean1, bmean2)(0, 0);
                           plist3(0, i) = pdisthds2(bmean3, bmean4)(0, 0);
                           // The difference is paired within each replicate, so its bounds come
                           // from the joint draws, not from the two separate summaries.
                           plist3d(0, i) = plist(0, i) - plist3(0, i);
                       }
                   });
    const rt::Matrix first = detail::bootstrap_summary(plist, alpha);
    const rt::Matrix third = detail::bootstrap_summary(plist3, alpha);
    const rt::Matrix difference = detail::bootstrap_summary(plist3d, alpha);

    // Columns 1 to 5 summarise the 1-2 distance, 6 and 7 are the difference's bounds, and 8 to 10
    // are the 3-4 bounds and standard deviation.
    rt::Matrix y(1, 10);
    y << first(0, 0), first(0, 1), first(0, 2), first(0, 3), first(0, 4),  //
        difference(0, 0), difference(0, 1), third(0, 0), third(0, 1), third(0, 4);

    // Unnamed results, displayed as the runtime shows them: "ans =", the value.
    rt::echo_named("ans", [&] { return rt::max(plist3d).values; });
    rt::echo_named("ans", [&] { return rt::min(plist3d).values; });
    return y;
}

}  // namespace stats
