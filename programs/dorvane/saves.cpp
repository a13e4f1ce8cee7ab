// Result files: scores, eigenvalues, the component matrix, one component
// axis, warp scores and the reference form, each into a file the user names.
#include <new>

#include "programs/common/result_files.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/dorvane/actions.hpp"
#include "programs/dorvane/guards.hpp"
#include "programs/dorvane/messages.hpp"
#include "programs/dorvane/tags.hpp"
#include "runtime/echo.hpp"
#include "runtime/files.hpp"
#include "runtime/text.hpp"

namespace dorvane::actions {

namespace {

// Dorvane's number text files end each row with " \n ".
constexpr const char* row_end = kit::row_end_blank_line_blank;

void write_row(rt::FileWriter& f, const rt::Matrix& row) { kit::write_row(f, row, row_end); }
void write_rows(rt::FileWriter& f, const rt::Matrix& x) { kit::write_rows(f, x, row_end); }

// With no sample loaded, a missing result says that the sample comes first.
void save(const State& s, const rt::Matrix& result, const std::string& not_calculated, const std::string& title,
          const std::function<void(rt::FileWriter&)>& write) {
    kit::save(result, kit::missing_result_text(s.sample.DATA, not_calculated), title, write);
}

}  // namespace

void SavePCA(State& s, const rt::Value&) {
    save(s, s.analysis.PCAScores, messages::scores_not_calculated, "File Name for Partial Warp Scores",
         [&](rt::FileWriter& f) { write_rows(f, s.analysis.PCAScores); });
}

void SaveEigen(State& s, const rt::Value&) {
    save(s, s.analysis.PCAScores, messages::scores_not_calculated, "File Name for Eigenvalue list",
         [&](rt::FileWriter& f) {
             for (rt::Index i = 0; i < s.analysis.Dmatrix.rows(); ++i)
                 write_row(f, rt::scalar(s.analysis.Dmatrix(i, i)));
         });
}

void SavePCMatrix(State& s, const rt::Value&) {
    save(s, s.analysis.PCAScores, messages::scores_not_calculated, "File Name for Principal Component Matrix",
         [&](rt::FileWriter& f) {
             f.printf("First column corresponds to smallest eigenvalue, last column to largest \n", {});
             write_rows(f, s.analysis.Vmatrix);
         });
}

void SaveOneAxis(State& s, const rt::Value&) {
    if (!analysis_done(s)) return;
    const int p = component_in_box(s, tags::ShowBox);
    if (p == 0) return;
    const rt::Index n = static_cast<rt::Index>(kit::scalar_value(s.analysis.NumPCA));
    rt::Matrix axis(1, s.analysis.Vmatrix.rows());
    for (rt::Index r = 1; r <= s.analysis.Vmatrix.rows(); ++r) axis(0, r - 1) = rt::at(s.analysis.Vmatrix, r, n - p);

    const bool written =
        kit::save_file(rt::format("File Name for PC Axis %i", static_cast<double>(p)), [&](rt::FileWriter& out) {
            out.printf("%g ", {rt::Value(axis)});
            out.printf(" 999  %c PCA axis number %i", {rt::Value("%"), rt::Value(static_cast<double>(p))});
            out.printf(" \n ", {});
        });
    // The last step, after a Cancel too. A save that has written its file
    // reports no failure: an echo that runs out of memory then is dropped.
    try {
        rt::echo_value([&] { return rt::Matrix(axis.transpose()); });
    } catch (const std::bad_alloc&) {
        if (!written) throw;
    }
}

void SaveWarp(State& s, const rt::Value&) {
    save(s, s.analysis.pwscores, messages::pw_not_calculated, "File Name for Partial Warp Scores",
         [&](rt::FileWriter& f) {
             rt::echo_value([&] { return static_cast<double>(s.analysis.pwscores.rows()); });
             rt::echo_value([&] { return static_cast<double>(s.analysis.pwscores.cols()); });
             write_rows(f, s.analysis.pwscores);
         });
}

void SaveRef(State& s, const rt::Value&) {
    save(s, s.sample.reference, messages::reference_not_calculated, "File Name for Reference",
         [&](rt::FileWriter& f) { write_row(f, s.sample.reference); });
}

}  // namespace dorvane::actions
