// The exports on every kind of plot Quorvid draws, the TIFF image among them:
// the picture shows the axes as the window does and the window is left as it
// was.
#include "programs/common/testing/export_checks.hpp"
#include "programs/quorvid/tests/quorvid_fixture.hpp"

namespace {

using QuorvidExports = QuorvidTest;

TEST_F(QuorvidExports, EveryPlotIsExportedAsShown) {
    const kit::testing::ExportChecks checks{quorvid::definition().figure_tools, work_, [&] { act("SaveImage"); }};
    checks.expect_plots_exported_as_shown({
        {"the sample loaded", [&] { act_with_file("LoadTPS", "plain.tps"); }},
        {"BC view", [&] { act("ShowBC"); }},
        {"SBR view", [&] { act("ShowSBR"); }},
        {"BC view at unit size", [&] { act("ShowBCCS"); }},
        {"Procrustes view", [&] { act("ShowProcrustes"); }},
        {"Procrustes view, registered", [&] { act("ShowProcrustesReg"); }},
        {"resistant fit", [&] { act("ShowRFTRA"); }},
        {"the user's form", [&] { act_with_file("UserMean", "user.txt"); }},
    });
}

// The EPS and TIFF exports to a disk that fills up: the message names the
// file, the old file keeps its bytes, the window its view.
TEST_F(QuorvidExports, AFailedExportKeepsTheOldFileAndTheView) {
    act_with_file("LoadTPS", "plain.tps");
    const kit::testing::ExportChecks checks{quorvid::definition().figure_tools, work_, [&] { act("SaveImage"); }};
    checks.expect_failed_exports_keep_old_files();
}

}  // namespace
