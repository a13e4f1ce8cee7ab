// The exports on every kind of plot Pallumet draws: the picture shows the
// axes as the window does and the window is left as it was.
#include "programs/common/testing/export_checks.hpp"
#include "programs/pallumet/tests/pallumet_fixture.hpp"

namespace {

using PallumetExports = PallumetTest;

TEST_F(PallumetExports, EveryPlotIsExportedAsShown) {
    const kit::testing::ExportChecks checks{pallumet::definition().figure_tools, work_};
    tick(tags::BootBox, 1);
    checks.expect_plots_exported_as_shown({
        {"the pair loaded", [&] { load_pair(); }},
        {"the second pair over it",
         [&] {
             act_with_file("LoadData3", "g1.txt");
             act_with_file("LoadData4", "g2.txt");
         }},
        {"Procrustes view", [&] { act("ShowProcrustes"); }},
        {"BC view", [&] { act("ShowBC"); }},
        {"SBR view", [&] { act("ShowSBR"); }},
        {"Procrustes means", [&] { act("ShowMeanP"); }},
        {"BC means", [&] { act("ShowMeanBC"); }},
        {"SBR means", [&] { act("ShowMeanSBR"); }},
        {"deformation grid", [&] { act("Show12"); }},
        {"deformation vectors",
         [&] {
             tick(tags::DeFormat, 3);
             act("Show21");
         }},
        {"deformation contours",
         [&] {
             tick(tags::DeFormat, 8);
             act("Show12");
         }},
        {"resampled SBR means", [&] { act("SBRDistanceDist"); }},
    });
    // A distance range clears the picture.
    act("DistanceDist");
    ASSERT_EQ(axes_children(), 0u);
    checks.expect_exports_show("cleared by a distance range");
}

// The EPS export to a disk that fills up: the message names the file, the
// old file keeps its bytes, the window its view.
TEST_F(PallumetExports, AFailedExportKeepsTheOldFileAndTheView) {
    load_pair();
    act("ShowMeanP");
    const kit::testing::ExportChecks checks{pallumet::definition().figure_tools, work_};
    checks.expect_failed_exports_keep_old_files();
}

}  // namespace
