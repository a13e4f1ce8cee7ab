/*
 * Runs the canonical variates analysis of superimposed forms and scores unknown forms in the same
 * frame. canonical_variates takes a reference: either the loaded form, standardised, or the
 * sample's consensus. It superimposes the sample on that reference, checks each group's spread,
 * takes warp scores and runs the MANOVA, then projects the centred scores on unit-length
 * eigenvectors; each failed check throws rt::Error. score_unknowns repeats the superimposition and
 * projection for unknowns, using the known sample's reference, centre and axes. analysis_bytes and
 * analysis_operations estimate memory and work beforehand from n specimens and k landmarks.
 */
#include "programs/teskin/canonical_variates.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/form_checks.hpp"
#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "core/warp_scores.hpp"
#include "programs/common/guards.hpp"
#include "programs/common/load_rules.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"
#include "stats/canonical_variates.hpp"

namespace teskin {

// Twice the n × (2k+1) sample, plus the larger of the warp-score and MANOVA needs over m = 2k − 4
// variables; for n = 83 and k = 10 the sample part is 2·83·21·8 = 27888 bytes.
double analysis_bytes(double n, double k) {
    const double m = 2 * k - 4;
    const double sample = 2 * n * (2 * k + 1) * sizeof(double);
    const double manova = (8 * m * m + 3 * n * m) * sizeof(double);
    return sample + std::max(core::warp_scores_bytes(n, k), manova);
}

// For k = 10 (m = 16) and n = 83 this gives 2·13³ + 83·256 + 2·16³ = 4394 + 21248 + 8192 = 33834.
double analysis_operations(double n, double k) {
    const double m = 2 * k - 4;
    return 2 * (k + 3) * (k + 3) * (k + 3) + n * m * m + 2 * m * m * m;
}

// Every column but the last; the analysis and the unknowns both take their scores through this, so
// their columns match.
rt::Matrix score_columns(const rt::Matrix& pw) { return pw.leftCols(pw.cols() - 1); }

// A one-row mean of the score columns; centred_product subtracts its row 0 from every specimen.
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

// How each group of the superimposed sample varies, for the within-group
// covariance of `variables` warp scores.
std::optional<std::string> spread_fault(const rt::Matrix& superimposed, const rt::Matrix& glist, rt::Index variables) {
    const std::set<double> codes(glist.data(), glist.data() + glist.size());
    std::vector<kit::GroupSpread> groups;
    for (const double code : codes) {
        const rt::Index count = (glist.array() == code).count();
        rt::Matrix members(count, superimposed.cols());
        // Copies the members' rows in sample order into the group's own block.
        for (rt::Index i = 0, r = 0; i < glist.size(); ++i)
            if (glist(i) == code) members.row(r++) = superimposed.row(i);
        // A group counts as spread when its members are not all one shape.
        groups.push_back({code, count, !core::one_shape(members)});
    }
    return kit::pooled_spread_fault(groups, variables,
                                    rt::format("the %i warp scores", static_cast<double>(variables)));
}

}  // namespace

Analysis canonical_variates(const rt::Matrix& x, const rt::Matrix& glist,
                            const std::optional<rt::Matrix>& loaded_reference) {
    Analysis a;
    a.reference = loaded_reference ? core::refstandardize(*loaded_reference) : core::getconsensus(x).y;
    // The spline of the warp scores needs a reference whose landmarks are
    // apart; a consensus form has two at one point when every specimen has.
    if (const auto fault = kit::reference_form_fault(a.reference)) throw rt::Error(*fault);
    a.DATA = core::getpsup(x, a.reference);
    // A sample has 2k + 1 columns, so cols − 5 is the 2k − 4 warp scores the covariance is taken
    // over.
    if (const auto fault = spread_fault(a.DATA, glist, x.cols() - 5)) throw rt::Error(*fault);
    a.pwscores = core::getpw_arbit(a.reference, a.DATA);
    if (!kit::all_finite(a.pwscores)) throw rt::Error("the warp scores hold values that are not numbers");
    const rt::Matrix scores = score_columns(a.pwscores);
    stats::Manova m = stats::manova1(scores, glist);
    a.d = std::move(m.d);
    a.p = std::move(m.p);
    a.vstats = std::move(m.stats);
    // Each eigenvector is scaled to unit length before it serves as an axis for CVAScores.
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
    // Centred on the known sample's mean, not the unknowns' own, so both sets share the analysis
    // frame; UCVASCORES uses the unit-length axes, NUCVASCORES the eigenvectors as the MANOVA gave
    // them.
    u.UCVASCORES = centred_product(scores, c, Vmatrix);
    u.NUCVASCORES = centred_product(scores, c, eigenvec);
    return u;
}

}  // namespace teskin
