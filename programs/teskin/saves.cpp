// Result files: canonical scores, axes, eigenvalues, the axis matrix, warp
// scores and the reference form, each into a number text file the user names.
#include "runtime/echo.hpp"
#include "programs/common/result_files.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/messages.hpp"

namespace teskin::actions {

namespace {

constexpr const char* row_end = kit::row_end_blank_line_blank;

void save_rows(const rt::Matrix& x, const char* title) {
    kit::save(x, messages::not_calculated, title, [&](rt::File& f) { kit::write_rows(f, x, row_end); });
}

}  // namespace

void SavePCA(State& s, const rt::Value&) { save_rows(s.CVAScores, "File Name for Partial Warp Scores"); }

void SaveCVAAxes(State& s, const rt::Value&) { save_rows(s.Vmatrix, "File Name for Canonical Variate Axes loadings"); }

void SaveEigen(State& s, const rt::Value&) { save_rows(s.Dmatrix, "File Name for Eigenvalue list"); }

// The header says the columns run from the smallest eigenvalue to the
// largest, so they are written in that order.
void SavePCMatrix(State& s, const rt::Value&) {
    kit::save(s.Vmatrix, messages::not_calculated, "File Name for Principal Component Matrix", [&](rt::File& f) {
        f.printf("First column corresponds to smallest eigenvalue, last column to largest \n", {});
        kit::write_rows(f, s.Vmatrix.rowwise().reverse(), row_end);
    });
}

void SaveWarp(State& s, const rt::Value&) {
    kit::save(s.pwscores, messages::not_calculated, "File Name for Partial Warp Scores", [&](rt::File& f) {
        rt::echo_value([&] { return static_cast<double>(s.pwscores.rows()); });
        rt::echo_value([&] { return static_cast<double>(s.pwscores.cols()); });
        kit::write_rows(f, s.pwscores, row_end);
    });
}

void SaveRef(State& s, const rt::Value&) {
    kit::save(s.reference, messages::reference_not_calculated, "File Name for Reference",
              [&](rt::File& f) { kit::write_row(f, s.reference, row_end); });
}

}  // namespace teskin::actions
