// The texts built from the results: exact bytes, since they are shown and
// appended to files as they stand.
#include <gtest/gtest.h>

#include "programs/teskin/result_texts.hpp"

namespace {

// Lambda, chi-square and degrees of freedom for two axes. The p-values are passed separately to
// each text function.
stats::ManovaStats two_axes() {
    stats::ManovaStats s;
    s.lambda = rt::Matrix{{0.01234567}, {0.5}};
    s.chisq = rt::Matrix{{45.6}, {3.2}};
    s.chisqdf = rt::Matrix{{6}, {2}};
    return s;
}

// With zero significant axes, the header keeps its trailing blank after the last newline and no
// axis lines follow. cva_summary gives the same sentence for a zero scalar and for an empty
// matrix.
TEST(CvaResultsText, HeaderKeepsItsBlankWhenNoAxisIsSignificant) {
    EXPECT_EQ(teskin::cva_results_text(rt::scalar(0), rt::Matrix{{0.2}, {0.7}}, two_axes()),
              "Results from CVA/Manova \n \n ");
    // A whole sentence, where the list of p-scores would be empty.
    for (const rt::Matrix& none : {rt::scalar(0), rt::Matrix(0, 0)})
        EXPECT_EQ(teskin::cva_summary(none, rt::Matrix{{0.2}, {0.7}}),
                  "There were no distinct canonical variates, no axis separated the groups significantly.");
}

// Lambda and chi-square print with four decimals and df as an integer. Any p below 2.22045e-16
// prints as "p<2.22045e-16"; any other p prints after "p=" with six significant digits. The
// summary pads the count to width 3 and ends each p with a comma.
TEST(CvaResultsText, OneLinePerSignificantAxisTinyPValuesAsABound) {
    const rt::Matrix p{{1e-20}, {0.0123}};
    EXPECT_EQ(teskin::cva_results_text(rt::scalar(2), p, two_axes()),
              "Results from CVA/Manova \n \n"
              "\nAxis 1 Lambda= 0.0123 chisq=45.6000 df=6 p<2.22045e-16"
              "\nAxis 2 Lambda= 0.5000 chisq=3.2000 df=2 p=0.0123");
    EXPECT_EQ(teskin::cva_summary(rt::scalar(2), p),
              "There were   2 distinct canonical variates, the p-scores were <2.22045e-16, 0.0123,");
    // Only the first d axes are reported.
    EXPECT_EQ(teskin::cva_summary(rt::scalar(1), rt::Matrix{{2.220446049250313e-16}, {0.5}}),
              "There were   1 distinct canonical variates, the p-scores were 2.22045e-16,");
}

// The header row starts with 0 and then lists the codes in the order symgroup gives them, 3 then
// 1. Each later row is a code followed by its row of z, every number in a four-wide field. The
// optional zu adds a " -u " row.
TEST(GroupingTable, CodesInOrdinalOrderCountsInFieldsOfFour) {
    const rt::Matrix symgroup{{3, 1}};
    const rt::Matrix z{{2, 0}, {1, 3}};
    const std::string known =
        "Groupings from CVA-Distance Based \n \n Original Groups along rows, CVA groups along columns"
        " \n - \n \n - \n   0   3   1"
        " \n - \n   3   2   0"
        " \n - \n   1   1   3";
    EXPECT_EQ(teskin::grouping_table(symgroup, z), known);
    const rt::Matrix zu{{1, 2}};
    EXPECT_EQ(teskin::grouping_table(symgroup, z, &zu), known + "\n \n -u \n   1   2");
}

TEST(AssignmentTestText, EachColumnHoldsWhatItsHeaderNames) {
    // Codes 7, 3, 7: ordinal groups 1, 2, 1; specimen 3 assigned to group 2.
    // Each distance classed against its assigned group's row of the table.
    const rt::Matrix y{{1, 7, 1, 0.5}, {2, 3, 2, 1.5}, {1, 7, 2, 25}};
    // An unknown specimen: user code 4, assigned group 2, distance 2.5. It prints "u u" in the
    // symbol and ordinal columns, and 2.5 lies below row 2's first value of 10, so it reads
    // p>0.05.
    const rt::Matrix yu{{4, 2, 2.5}};
    const rt::Matrix drange{{1, 2, 3, 0.5, 0.8}, {10, 20, 30, 5, 8}};
    const std::string known =
        "For the specimens with user group assignments"
        "\nSpecimen GroupSymbol OrdinalGroup AssignedGroup AxesDistance Significance"
        "\n 1 7 1 1 0.500000 p>0.05"
        "\n 2 3 2 2 1.500000 p>0.05"
        "\n 3 7 1 2 25.000000 0.01>p>0.001";
    // Specimen 3 is assigned to group 2, where 25 lies between 20 and 30, giving 0.01>p>0.001.
    // Specimen 2's 1.5 is below 10, and specimen 1's 0.5 is below group 1's 1, so both read
    // p>0.05.
    EXPECT_EQ(teskin::assignment_test_text(y, nullptr, drange), known);
    EXPECT_EQ(teskin::assignment_test_text(y, &yu, drange),
              known +
                  "\n\nFor the specimens with unknown group assignments"
                  "\nSpecimen GroupSymbol OrdinalGroup AssignedGroup AxesDistance Significance"
                  "\n 1 u u 2 2.500000 p>0.05");
    // Both lists number the specimens from 1 and end each row with a space before the newline.
    EXPECT_EQ(teskin::membership_list(y), "Specimen OrdinalGroup  GroupCode CVAGroup\n1 1 7 1 \n2 2 3 2 \n3 1 7 2 \n");
    EXPECT_EQ(teskin::unknowns_membership_list(yu), "Specimen# UserCode CVAGroup\n1 4 2 \n");
}

}  // namespace
