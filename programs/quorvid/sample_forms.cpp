/*
 * Prepares the rows and forms that the ruler handling and the reference saves use, reporting each
 * refusal by throwing rt::Error. ruler_ends checks two landmark numbers. other_landmarks walks the
 * rest of a row for without_ruler and rescale_by_ruler, which scales each row by its own ruler.
 * selected_rows, mean_form and reference_form turn a FormChoice into a mean, a consensus or the
 * loaded user form. sdata is read as the rows in ascending size order, as sortsize gives them.
 */
#include "programs/quorvid/sample_forms.hpp"

#include <cmath>

#include "core/geometry.hpp"
#include "core/procrustes.hpp"
#include "programs/common/guards.hpp"
#include "programs/quorvid/registrations.hpp"
#include "runtime/error.hpp"
#include "stats/consensus.hpp"

namespace quorvid {

namespace {

struct RulerEnds {
    rt::Index a, b;  // from 0
};

RulerEnds ruler_ends(const rt::Matrix& x, double r1, double r2) {
    const rt::Index k = x.cols() / 2;
    const rt::Index a = rt::checked_index(r1, k) - 1;
    const rt::Index b = rt::checked_index(r2, k) - 1;
    // checked_index already throws outside 1..k; equal numbers would drop one landmark, not two.
    if (a == b) throw rt::Error("The ruler needs two different landmarks.");
    return {a, b};
}

// Every landmark of row i but the ruler's, each coordinate given to `put` in order.
template <class Put>
void other_landmarks(const rt::Matrix& x, rt::Index i, RulerEnds r, Put put) {
    // k comes from cols/2, so an odd trailing column is never copied.
    for (rt::Index j = 0; j < x.cols() / 2; ++j) {
        if (j == r.a || j == r.b) continue;
        put(x(i, 2 * j));
        put(x(i, 2 * j + 1));
    }
}

}  // namespace

rt::Matrix without_ruler(const rt::Matrix& x, double r1, double r2) {
    const RulerEnds r = ruler_ends(x, r1, r2);
    // Two landmarks fewer: with k = 5 and ruler 1,5, landmarks 2 to 4 fill 6 columns.
    rt::Matrix y(x.rows(), 2 * (x.cols() / 2 - 2));
    for (rt::Index i = 0; i < x.rows(); ++i) {
        rt::Index out = 0;
        other_landmarks(x, i, r, [&](double v) { y(i, out++) = v; });
    }
    return y;
}

rt::Matrix rescale_by_ruler(const rt::Matrix& x, double r1, double r2, double length) {
    const RulerEnds r = ruler_ends(x, r1, r2);
    rt::Matrix y(x.rows(), 2 * (x.cols() / 2 - 2));
    for (rt::Index i = 0; i < x.rows(); ++i) {
        const double dx = x(i, 2 * r.a) - x(i, 2 * r.b);
        const double dy = x(i, 2 * r.a + 1) - x(i, 2 * r.b + 1);
        const double d = std::sqrt(dx * dx + dy * dy);
        rt::Index out = 0;
        // The factor is per row. Example: ruler landmarks 50 apart with length 10 scale that row
        // by 0.2.
        other_landmarks(x, i, r, [&](double v) { y(i, out++) = v * length / d; });
    }
    return y;
}

rt::Matrix unit_size_rows(const rt::Matrix& x) {
    rt::Matrix y(x.rows(), x.cols() + 1);
    if (x.rows() == 0) return y;
    const rt::Matrix cs = core::centsize(x);
    for (rt::Index i = 0; i < x.rows(); ++i) {
        // Every column is divided, and each row's size is then appended as a new last column.
        for (rt::Index j = 0; j < x.cols(); ++j) y(i, j) = x(i, j) / cs(i, 0);
        y(i, x.cols()) = cs(i, 0);
    }
    return y;
}

rt::Matrix selected_rows(const rt::Matrix& data, const rt::Matrix& sdata, const FormChoice& choice) {
    if (choice.meantype == mean_all) return data;
    const rt::Index m = sdata.rows();
    const double n = choice.nmean;
    // The count is checked against sdata's rows. Example: nmean 2.5, or 0, throws with the range
    // 1..m.
    if (!kit::whole_in_range(n, 1, static_cast<double>(m)))
        throw rt::Error("The number of specimens for the mean must be a whole number from 1 to " + std::to_string(m) +
                        ".");
    const auto count = static_cast<rt::Index>(n);
    // sdata ascends, so the smallest are the top rows and the largest the bottom.
    return choice.meantype == mean_smallest ? rt::Matrix(sdata.topRows(count)) : rt::Matrix(sdata.bottomRows(count));
}

bool user_chosen(const FormChoice& choice) {
    // Any meantype outside the three named values counts as the user's form.
    return choice.meantype != mean_all && choice.meantype != mean_smallest && choice.meantype != mean_largest;
}

namespace {

const rt::Matrix& user_form(const FormChoice& choice) {
    if (choice.userform == nullptr || choice.userform->size() == 0) throw rt::Error("No user form has been loaded.");
    return *choice.userform;
}

}  // namespace

rt::Matrix mean_form(const rt::Matrix& data, const rt::Matrix& sdata, const FormChoice& choice) {
    // A user form is returned as loaded, with no averaging.
    if (user_chosen(choice)) return user_form(choice);
    if (choice.meantype == mean_all) return rt::column_mean(data);
    return rt::column_mean(selected_rows(data, sdata, choice));
}

rt::Matrix consensus_form(const rt::Matrix& x, ConsensusKind kind) {
    if (kind == ConsensusKind::principal_axes) return stats::getconsensuspca(x).y;
    return core::getconsensus(x, core::consensus_coordinates).y;
}

rt::Matrix reference_form(const rt::Matrix& data, const rt::Matrix& sdata, const FormChoice& choice, ConsensusKind kind,
                          double b1, double b2, bool vertreq) {
    if (user_chosen(choice)) return user_form(choice);
    // The whole sample without a copy of it.
    const rt::Matrix consensus = choice.meantype == mean_all ? consensus_form(data, kind)
                                                             : consensus_form(selected_rows(data, sdata, choice), kind);
    // The consensus is then turned by quarter turns onto the baseline.
    return prcbase(consensus, b1, b2, vertreq);
}

std::string label_without_line_end(const std::string& label) {
    std::string s = label;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    // The newline is removed first, so "abc\r\n" becomes "abc", while "abc\n\n" keeps one newline.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    return s;
}

}  // namespace quorvid
