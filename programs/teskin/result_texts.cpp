/*
 * Builds the texts for the results window and for saved files: the test of each canonical axis, a
 * one-sentence summary, the table of original against assigned groups, the assignment test listing
 * and the membership lists. Every matrix is read through rt::at with indices that start at 1. The
 * number of significant axes comes from the first entry of d, so p and the MANOVA statistics must
 * hold at least that many entries. Any p below machine_eps is printed as a bound at machine_eps
 * instead of its own value.
 */
#include "programs/teskin/result_texts.hpp"

#include "runtime/text.hpp"
#include "stats/assignment.hpp"

namespace teskin {

namespace {

// The number of significant axes; an empty d counts as none.
rt::Index axes_of(const rt::Matrix& d) { return d.size() == 0 ? 0 : static_cast<rt::Index>(rt::at(d, 1)); }

}  // namespace

// One line per significant axis gives lambda, chi-square, degrees of freedom and p; an empty d
// yields the header alone.
std::string cva_results_text(const rt::Matrix& d, const rt::Matrix& p, const stats::ManovaStats& stats) {
    // The header's format has a second conversion without a value: it stops
    // after the first line's blanks. strcat then takes the trailing blank of
    // each piece away, so the first axis starts on the header's last line end.
    std::string text = rt::format("%s \n \n %s \n \n", "Results from CVA/Manova");
    for (rt::Index i = 1; i <= axes_of(d); ++i) {
        const double pi = rt::at(p, i);
        // When p falls below machine_eps, the format switches to "p<" and machine_eps is printed
        // in place of p.
        const bool tiny = pi < machine_eps;
        const std::string line = rt::format(tiny ? "\nAxis %i Lambda= %3.4f chisq=%3.4f df=%i p<%3.6g"
                                                 : "\nAxis %i Lambda= %3.4f chisq=%3.4f df=%i p=%3.6g",
                                            static_cast<double>(i), rt::at(stats.lambda, i), rt::at(stats.chisq, i),
                                            rt::at(stats.chisqdf, i), tiny ? machine_eps : pi);
        text = rt::strcat({text, line});
    }
    return text;
}

std::string cva_summary(const rt::Matrix& d, const rt::Matrix& p) {
    // With no axis the list of p-scores would be empty and the sentence cut.
    if (axes_of(d) == 0)
        return "There were no distinct canonical variates, no axis separated the groups significantly.";
    // The count of distinct axes is formatted from d itself, so only d's first entry is meant to
    // be shown.
    std::string text = rt::format("There were %3.0f distinct canonical variates, the p-scores were ", d);
    for (rt::Index i = 1; i <= axes_of(d); ++i) {
        const double pi = rt::at(p, i);
        const std::string piece = pi < machine_eps ? rt::format(" <%1.6g, ", machine_eps) : rt::format(" %1.6g, ", pi);
        text = rt::strcat({text, piece});
    }
    return text;
}

// The first header cell is a 0 placeholder above the row labels, followed by the G group symbols.
// Row g starts with symbol g, then the counts zmatrix(g, 1..G). An unknowns matrix, when given,
// follows a "-u" line.
std::string grouping_table(const rt::Matrix& symgroup, const rt::Matrix& zmatrix, const rt::Matrix* zmunknown) {
    const std::string separator = " \n - \n";
    const rt::Index G = symgroup.size();
    rt::Matrix header(1, G + 1);
    header(0, 0) = 0;
    for (rt::Index g = 1; g <= G; ++g) header(0, g) = rt::at(symgroup, g);
    std::string text = rt::strcat({rt::format("%s \n \n %s", "Groupings from CVA-Distance Based",
                                              "Original Groups along rows, CVA groups along columns"),
                                   separator, separator, rt::format("%4.1i", header)});
    for (rt::Index g = 1; g <= G; ++g) {
        rt::Matrix row(1, G + 1);
        row(0, 0) = rt::at(symgroup, g);
        for (rt::Index b = 1; b <= G; ++b) row(0, b) = rt::at(zmatrix, g, b);
        text = rt::strcat({text, separator, rt::format("%4.1i", row)});
    }
    if (zmunknown) text = rt::strcat({text, "\n \n -u \n", rt::format("%4.1i", *zmunknown)});
    return text;
}

// The class of a distance to the mean of its assigned ordinal group.
std::string distance_class(double distance, const rt::Matrix& drange, double g) {
    // checked_index turns the ordinal group into an index bounded by the rows of drange before the
    // distance is classed.
    return stats::distance_class(distance, drange, rt::checked_index(g, drange.rows()));
}

// Columns of y are read as 1 ordinal group, 2 group symbol, 3 assigned group and 4 distance.
// Columns of yunknown are read as 2 assigned group and 3 distance, and "u u" stands in for the
// symbol and the ordinal group.
std::string assignment_test_text(const rt::Matrix& y, const rt::Matrix* yunknown, const rt::Matrix& drange) {
    const char* header = "\nSpecimen GroupSymbol OrdinalGroup AssignedGroup AxesDistance Significance";
    std::string text = "For the specimens with user group assignments";
    text += header;
    for (rt::Index i = 1; i <= y.rows(); ++i) {
        const double assigned = rt::at(y, i, 3), distance = rt::at(y, i, 4);
        text += rt::format("\n %i %i %i %i %f %s", static_cast<double>(i), rt::at(y, i, 2), rt::at(y, i, 1), assigned,
                           distance, distance_class(distance, drange, assigned));
    }
    if (yunknown) {
        text += "\n\nFor the specimens with unknown group assignments";
        text += header;
        for (rt::Index i = 1; i <= yunknown->rows(); ++i) {
            const double assigned = rt::at(*yunknown, i, 2), distance = rt::at(*yunknown, i, 3);
            text += rt::format("\n %i u u %i %f %s", static_cast<double>(i), assigned, distance,
                               distance_class(distance, drange, assigned));
        }
    }
    return text;
}

// Each row prints the specimen number followed by columns 1 to 3 of y, matching the header's
// order.
std::string membership_list(const rt::Matrix& y) {
    std::string text = "Specimen OrdinalGroup  GroupCode CVAGroup\n";
    for (rt::Index i = 1; i <= y.rows(); ++i)
        text += rt::format("%i %i %i %i \n", static_cast<double>(i), rt::at(y, i, 1), rt::at(y, i, 2), rt::at(y, i, 3));
    return text;
}

// Each row prints the specimen number, the user code from column 1 and the assigned group from
// column 2.
std::string unknowns_membership_list(const rt::Matrix& yunknown) {
    std::string text = "Specimen# UserCode CVAGroup\n";
    for (rt::Index i = 1; i <= yunknown.rows(); ++i)
        text += rt::format("%i %i %i \n", static_cast<double>(i), rt::at(yunknown, i, 1), rt::at(yunknown, i, 2));
    return text;
}

}  // namespace teskin
