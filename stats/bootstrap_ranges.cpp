#include "stats/bootstrap_ranges.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "core/procrustes.hpp"
#include "runtime/echo.hpp"
#include "runtime/error.hpp"
#include "runtime/random.hpp"
#include "stats/consensus.hpp"
#include "stats/distances.hpp"
#include "stats/procrustes_steps.hpp"
#include "stats/resampling.hpp"

namespace stats {

namespace detail {

namespace {
// Element i (1-based, computed as a double) of the sorted values.
double pick(const rt::Matrix& sorted, double i) { return sorted.data()[rt::checked_index(i, sorted.size()) - 1]; }
}  // namespace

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

// How a bootstrap forms the mean shape of a resample: each specimen's own
// steps (centring, scaling), taken once on the whole group for every
// resample, or none; then the mean of a resample of the prepared rows,
// computed in the resample, which it may use as working space.
struct MeanShape {
    void (*prepare)(rt::Matrix&);
    rt::Matrix (*of)(rt::Matrix&);
};
using Distance = rt::Matrix (*)(const rt::Matrix&, const rt::Matrix&);

rt::Matrix consensus_of_prepared(rt::Matrix& boot) { return core::consensus_form_of_prepared(boot); }
rt::Matrix column_mean(rt::Matrix& boot) { return detail::column_mean(boot); }

constexpr MeanShape consensus_mean{&core::centre_and_scale_rows, &consensus_of_prepared};
constexpr MeanShape full_consensus_mean{&detail::normalise_rows, &detail::consensus_pcafull_form_of_normalised};
constexpr MeanShape plain_mean{nullptr, &column_mean};

// The groups as the mean shape reads them.
struct PreparedGroups {
    std::vector<rt::Matrix> copies;
    std::vector<const rt::Matrix*> groups;
};

PreparedGroups prepared(const std::vector<const rt::Matrix*>& groups, const MeanShape& mean) {
    PreparedGroups p;
    if (!mean.prepare) {
        p.groups = groups;
        return p;
    }
    p.copies.reserve(groups.size());
    for (const rt::Matrix* x : groups) {
        p.copies.push_back(*x);
        mean.prepare(p.copies.back());
    }
    for (const rt::Matrix& x : p.copies) p.groups.push_back(&x);
    return p;
}

// The groups of a bootstrap, and a block's room for one replicate's
// resamples of them.
class Resamples {
public:
    explicit Resamples(const std::vector<const rt::Matrix*>& groups) : data_(groups), rows_(groups.size()) {}

    // The row numbers of a resample of every group in turn, row ceil(m u_j)
    // of a group of m rows for each of its m draws u_j.
    void draw(rt::RandomStream& draws) {
        for (std::size_t g = 0; g < data_.size(); ++g) {
            const rt::Index m = data_[g]->rows();
            rows_[g].resize(static_cast<std::size_t>(m));
            for (rt::Index& r : rows_[g]) r = detail::draw_row_number(m, draws.rand()) - 1;
        }
    }

    // The mean shape of group g's resample. Each resample is made just
    // before its mean, in one room, so that it is still in cache.
    rt::Matrix mean(std::size_t g, const MeanShape& mean_shape) {
        const rt::Matrix& x = *data_[g];
        const std::vector<rt::Index>& rows = rows_[g];
        // Eigen frees a matrix's values before it allocates the new size and
        // keeps the freed pointer when that allocation fails, to be freed
        // again; emptied first, the room is left empty instead.
        if (boot_.size() != x.size()) boot_.resize(0, 0);
        boot_.resize(x.rows(), x.cols());
        for (rt::Index j = 0; j < x.cols(); ++j) {
            const double* from = x.col(j).data();
            double* to = boot_.col(j).data();
            for (std::size_t i = 0; i < rows.size(); ++i) to[i] = from[rows[i]];
        }
        return mean_shape.of(boot_);
    }

private:
    const std::vector<const rt::Matrix*> data_;
    std::vector<std::vector<rt::Index>> rows_;
    rt::Matrix boot_;
};

// Draws per replicate, and numbers a replicate works through.
rt::Index draws_of(const std::vector<const rt::Matrix*>& groups) {
    rt::Index n = 0;
    for (const rt::Matrix* x : groups) n += x->rows();
    return n;
}

rt::Index values_of(const std::vector<const rt::Matrix*>& groups) {
    rt::Index n = 0;
    for (const rt::Matrix* x : groups) n += x->size();
    return n;
}

constexpr const char* progress_words = "Bootstrap distances";

rt::Matrix two_group_bootstrap(const rt::Matrix& data1, const rt::Matrix& data2, double nboots, double alpha,
                               const MeanShape& mean_shape, Distance distance, const ReplicateMeans& show) {
    const rt::Index count = detail::replicate_count(nboots);
    const PreparedGroups p = prepared({&data1, &data2}, mean_shape);
    const std::vector<const rt::Matrix*>& groups = p.groups;
    rt::Matrix plist = rt::Matrix::Zero(1, count);
    // The means of every replicate, kept for `show` until the loop has ended.
    std::vector<rt::Matrix> means(show ? static_cast<std::size_t>(2 * count) : 0);
    run_replicates(progress_words, count, draws_of(groups), replicate_grain(values_of(groups)),
                   [&](rt::Index begin, rt::Index end, rt::RandomStream& draws) {
                       Resamples r(groups);
                       for (rt::Index i = begin; i < end; ++i) {
                           r.draw(draws);
                           rt::Matrix bmean1 = r.mean(0, mean_shape);
                           rt::Matrix bmean2 = r.mean(1, mean_shape);
                           plist(0, i) = distance(bmean1, bmean2)(0, 0);
                           if (show) {
                               means[static_cast<std::size_t>(2 * i)] = std::move(bmean1);
                               means[static_cast<std::size_t>(2 * i + 1)] = std::move(bmean2);
                           }
                       }
                   });
    for (rt::Index i = 0; show && i < count; ++i)
        show(means[static_cast<std::size_t>(2 * i)], means[static_cast<std::size_t>(2 * i + 1)]);
    return detail::bootstrap_summary(plist, alpha);
}

}  // namespace

rt::Matrix pdistbootfull(const rt::Matrix& data1, const rt::Matrix& data2, double nboots, double alpha) {
    return two_group_bootstrap(data1, data2, nboots, alpha, full_consensus_mean, &fullpdist, nullptr);
}

rt::Matrix pdistbootshow2(const rt::Matrix& data1, const rt::Matrix& data2, double nboots, double alpha) {
    return two_group_bootstrap(data1, data2, nboots, alpha, consensus_mean, &pdisthds2, nullptr);
}

rt::Matrix sbrdistbootshow(const rt::Matrix& data1, const rt::Matrix& data2, double nboots, double alpha,
                           const ReplicateMeans& show) {
    return two_group_bootstrap(data1, data2, nboots, alpha, plain_mean, &pdistbc, show);
}

rt::Matrix pdistbootshow3(const rt::Matrix& data1, const rt::Matrix& data2, const rt::Matrix& data3,
                          const rt::Matrix& data4, double nboots, double alpha) {
    const rt::Index count = detail::replicate_count(nboots);
    const PreparedGroups p = prepared({&data1, &data2, &data3, &data4}, consensus_mean);
    const std::vector<const rt::Matrix*>& groups = p.groups;
    rt::Matrix plist = rt::Matrix::Zero(1, count);
    rt::Matrix plist3 = rt::Matrix::Zero(1, count);
    rt::Matrix plist3d = rt::Matrix::Zero(1, count);
    run_replicates(progress_words, count, draws_of(groups), replicate_grain(values_of(groups)),
                   [&](rt::Index begin, rt::Index end, rt::RandomStream& draws) {
                       Resamples r(groups);
                       for (rt::Index i = begin; i < end; ++i) {
                           // Groups 1 to 4 resampled in turn, before any mean.
                           r.draw(draws);
                           const rt::Matrix bmean1 = r.mean(0, consensus_mean);
                           const rt::Matrix bmean2 = r.mean(1, consensus_mean);
                           const rt::Matrix bmean3 = r.mean(2, consensus_mean);
                           const rt::Matrix bmean4 = r.mean(3, consensus_mean);
                           plist(0, i) = pdisthds2(bmean1, bmean2)(0, 0);
                           plist3(0, i) = pdisthds2(bmean3, bmean4)(0, 0);
                           plist3d(0, i) = plist(0, i) - plist3(0, i);
                       }
                   });
    const rt::Matrix first = detail::bootstrap_summary(plist, alpha);
    const rt::Matrix third = detail::bootstrap_summary(plist3, alpha);
    const rt::Matrix difference = detail::bootstrap_summary(plist3d, alpha);

    rt::Matrix y(1, 10);
    y << first(0, 0), first(0, 1), first(0, 2), first(0, 3), first(0, 4),  //
        difference(0, 0), difference(0, 1), third(0, 0), third(0, 1), third(0, 4);

    // Unnamed results, displayed as the runtime shows them: "ans =", the value.
    rt::echo_named("ans", [&] { return rt::max(plist3d).values; });
    rt::echo_named("ans", [&] { return rt::min(plist3d).values; });
    return y;
}

}  // namespace stats
