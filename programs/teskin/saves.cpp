// Result files: canonical scores, axes, eigenvalues, the axis matrix, warp
// scores and the reference form, each into a number text file the user names.
#include "programs/common/result_files.hpp"
#include "programs/common/sample_checks.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/messages.hpp"
#include "runtime/echo.hpp"

namespace teskin::actions {

namespace {

constexpr const char* row_end = kit::row_end_blank_line_blank;

// With no sample loaded, a missing result says that the sample comes first.
const std::string& not_calculated(const State& s) {
    return kit::missing_result_text(s.sample.DATA, messages::not_calculated);
}

void save_rows(const State& s, const rt::Matrix& x, const char* title) {
    kit::save(x, not_calculated(s), title, [&](rt::FileWriter& f) { kit::write_rows(f, x, row_end); });
}

}  // namespace

void SavePCA(State& s, const rt::Value&) { save_rows(s, s.analysis.CVAScores, "File Name for Partial Warp Scores"); }

void SaveCVAAxes(State& s, const rt::Value&) {
    save_rows(s, s.analysis.Vmatrix, "File Name for Canonical Variate Axes loadings");
}

void SaveEigen(State& s, const rt::Value&) { save_rows(s, s.analysis.Dmatrix, "File Name for Eigenvalue list"); }

// The header says the columns run from the smallest eigenvalue to the
// largest, so they are written in that order.
void SavePCMatrix(State& s, const rt::Value&) {
    kit::save(s.analysis.Vmatrix, not_calculated(s), "File Name for Principal Component Matrix",
              [&](rt::FileWriter& f) {
                  f.printf("First column corresponds to smallest eigenvalue, last column to largest \n", {});
                  kit::write_rows(f, s.analysis.Vmatrix.rowwise().reverse(), row_end);
              });
}

void SaveWarp(State& s, const rt::Value&) {
    kit::save(s.analysis.pwscores, not_calculated(s), "File Name for Partial Warp Scores", [&](rt::FileWriter& f) {
        rt::echo_value([&] { return static_cast<double>(s.analysis.pwscores.rows()); });
        rt::echo_value([&] { return static_cast<double>(s.analysis.pwscores.cols()); });
        kit::write_rows(f, s.analysis.pwscores, row_end);
    });
}

void SaveRef(State& s, const rt::Value&) {
    kit::save(s.sample.reference, kit::missing_result_text(s.sample.DATA, messages::reference_not_calculated),
              "File Name for Reference", [&](rt::FileWriter& f) { kit::write_row(f, s.sample.reference, row_end); });
}

}  // namespace teskin::actions
