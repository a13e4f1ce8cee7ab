#include "programs/teskin/canonical_variates.hpp"

#include <cmath>
#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "core/warp_scores.hpp"
#include "programs/common/guards.hpp"
#include "runtime/error.hpp"
#include "stats/manova1.hpp"

namespace teskin {

rt::Matrix score_columns(const rt::Matrix& pw) { return pw.leftCols(pw.cols() - 1); }

rt::Matrix centring_value(const rt::Matrix& pwscores) { return rt::column_mean(score_columns(pwscores)); }

namespace {

// Every column divided by its Euclidean length.
rt::Matrix unit_columns(const rt::Matrix& v) {
    rt::Matrix out = v;
    for (rt::Index j = 0; j < v.cols(); ++j) {
        double s = 0;
        for (rt::Index i = 0; i < v.rows(); ++i) s += v(i, j) * v(i, j);
        out.col(j) /= std::sqrt(s);
    }
    return out;
}

rt::Matrix centred_product(const rt::Matrix& scores, const rt::Matrix& centre, const rt::Matrix& axes) {
    return (scores.rowwise() - centre.row(0)) * axes;
}

}  // namespace

Analysis canonical_variates(const rt::Matrix& x, const rt::Matrix& glist,
                            const std::optional<rt::Matrix>& loaded_reference) {
    Analysis a;
    a.reference = loaded_reference ? core::refstandardize(*loaded_reference) : core::getconsensus(x).y;
    a.DATA = core::getpsup(x, a.reference);
    a.pwscores = core::getpw_arbit(a.reference, a.DATA);
    if (!kit::all_finite(a.pwscores)) throw rt::Error("the warp scores hold values that are not numbers");
    const rt::Matrix scores = score_columns(a.pwscores);
    stats::Manova m = stats::manova1(scores, glist);
    a.d = std::move(m.d);
    a.p = std::move(m.p);
    a.vstats = std::move(m.stats);
    a.Vmatrix = unit_columns(a.vstats.eigenvec);
    a.CVAScores = centred_product(scores, centring_value(a.pwscores), a.Vmatrix);
    a.Dmatrix = a.vstats.eigenval;
    return a;
}

UnknownScores score_unknowns(const rt::Matrix& udata, const rt::Matrix& reference, const rt::Matrix& pwscores,
                             const rt::Matrix& Vmatrix, const rt::Matrix& eigenvec) {
    UnknownScores u;
    u.UDATA = core::getpsup(udata, reference);
    u.UPWSCORES = core::getpw_arbit(reference, u.UDATA);
    const rt::Matrix scores = score_columns(u.UPWSCORES);
    const rt::Matrix c = centring_value(pwscores);
    u.UCVASCORES = centred_product(scores, c, Vmatrix);
    u.NUCVASCORES = centred_product(scores, c, eigenvec);
    return u;
}

}  // namespace teskin
