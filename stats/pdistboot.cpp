#include "stats/pdistboot.hpp"

#include <cmath>
#include <functional>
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

namespace stats {

namespace detail {

namespace {
// Element i (1-based, computed as a double) of the sorted values.
double pick(const rt::Matrix& sorted, double i) {
    return sorted.data()[rt::checked_index(i, sorted.size()) - 1];
}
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

// One resample of a group: row ceil(m u_j) of the sample for each of m draws.
rt::Matrix resample(const rt::Matrix& data) {
    const rt::Index m = data.rows();
    rt::Matrix boot(m, data.cols());
    rt::RandomStream& stream = rt::random_stream();
    for (rt::Index j = 0; j < m; ++j)
        boot.row(j) = data.row(detail::draw_row_number(m, stream.rand()) - 1);
    return boot;
}

using MeanShape = std::function<rt::Matrix(const rt::Matrix&)>;
using Distance = std::function<rt::Matrix(const rt::Matrix&, const rt::Matrix&)>;

double distance_between(const Distance& distance, const rt::Matrix& a, const rt::Matrix& b) {
    return distance(a, b)(0, 0);
}

struct MeanPair {
    rt::Matrix mean1, mean2;
};

// The mean shapes of one resample of each of two groups, the first group drawn first.
MeanPair resampled_means(const rt::Matrix& data1, const rt::Matrix& data2, const MeanShape& mean_shape) {
    const rt::Matrix boot1 = resample(data1);
    const rt::Matrix boot2 = resample(data2);
    return {mean_shape(boot1), mean_shape(boot2)};
}

rt::Matrix two_group_bootstrap(const rt::Matrix& data1, const rt::Matrix& data2, double nboots,
                               double alpha, const MeanShape& mean_shape, const Distance& distance,
                               const ReplicateMeans& show) {
    const rt::Index count = detail::replicate_count(nboots);
    rt::Matrix plist = rt::Matrix::Zero(1, count);
    for (rt::Index i = 0; i < count; ++i) {
        const MeanPair b = resampled_means(data1, data2, mean_shape);
        plist(0, i) = distance_between(distance, b.mean1, b.mean2);
        if (show) show(b.mean1, b.mean2);
    }
    return detail::bootstrap_summary(plist, alpha);
}

rt::Matrix consensus_form(const rt::Matrix& x) { return core::getconsensus(x).y; }

}  // namespace

rt::Matrix pdistbootfull(const rt::Matrix& data1, const rt::Matrix& data2, double nboots,
                         double alpha) {
    return two_group_bootstrap(
        data1, data2, nboots, alpha, [](const rt::Matrix& x) { return getconsensuspcafull(x).y; },
        &fullpdist, nullptr);
}

rt::Matrix pdistbootshow2(const rt::Matrix& data1, const rt::Matrix& data2, double nboots,
                          double alpha) {
    return two_group_bootstrap(data1, data2, nboots, alpha, &consensus_form, &pdisthds2, nullptr);
}

rt::Matrix sbrdistbootshow(const rt::Matrix& data1, const rt::Matrix& data2, double nboots,
                           double alpha, const ReplicateMeans& show) {
    return two_group_bootstrap(data1, data2, nboots, alpha, &detail::column_mean, &pdistbc, show);
}

rt::Matrix pdistbootshow3(const rt::Matrix& data1, const rt::Matrix& data2, const rt::Matrix& data3,
                          const rt::Matrix& data4, double nboots, double alpha) {
    const rt::Index count = detail::replicate_count(nboots);
    rt::Matrix plist = rt::Matrix::Zero(1, count);
    rt::Matrix plist3 = rt::Matrix::Zero(1, count);
    rt::Matrix plist3d = rt::Matrix::Zero(1, count);
    for (rt::Index i = 0; i < count; ++i) {
        // Only the resamples draw from the random stream: groups 1 to 4 in turn.
        const MeanPair b12 = resampled_means(data1, data2, &consensus_form);
        const MeanPair b34 = resampled_means(data3, data4, &consensus_form);
        plist(0, i) = pdisthds2(b12.mean1, b12.mean2)(0, 0);
        plist3(0, i) = pdisthds2(b34.mean1, b34.mean2)(0, 0);
        plist3d(0, i) = plist(0, i) - plist3(0, i);
    }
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
