// The exports on every kind of plot Dorvane draws: the picture shows the axes
// as the window does (a scree plot is not squeezed to equal scale, a
// configuration keeps its equal scale) and the window is left as it was.
#include "programs/common/testing/export_checks.hpp"
#include "programs/dorvane/tests/dorvane_fixture.hpp"

namespace {

using DorvaneExports = DorvaneTest;

TEST_F(DorvaneExports, EveryPlotIsExportedAsShown) {
    const kit::testing::ExportChecks checks{dorvane::definition().figure_tools, work_};
    act_with_file("LoadData", "sample.txt");
    checks.expect_exports_show("empty axes after a load");
    checks.expect_plots_exported_as_shown({
        {"superimposed sample", [&] { act_with_file("LoadGroupList", "groups.txt"); }},
        {"Procrustes view", [&] { act("ShowProcrustes"); }},
        {"BC view", [&] { act("ShowBC"); }},
        {"SBR view", [&] { act("ShowSBR"); }},
        {"group means", [&] { act("ShowMeans", rt::Value(1.0)); }},
        {"score plot", [&] { act("ShowPCAAxis"); }},
        {"score plot with a marker",
         [&] {
             fe().queue_pick(0.02, -0.01);
             act("PlaceM1");
         }},
        {"scree plot", [&] { act("ScreePlot"); }},
        {"scree plot in percent", [&] { act("ScreePercentages"); }},
        {"deformation grid", [&] { act("ShowPCADeformationPS"); }},
        {"deformation vectors on BC",
         [&] {
             tick(tags::DeFormat, 3);
             act("ShowPCADeformationBC");
         }},
        {"deformation contours on SBR",
         [&] {
             tick(tags::DeFormat, 8);
             act("ShowPCADeformationSBR");
         }},
        {"deformation at the marker",
         [&] {
             tick(tags::DeFormat, 1);
             act("ShowMarker1PCA");
         }},
        {"symbol key", [&] { act("ShowSymbolCodes"); }},
        {"reference form", [&] { act_with_file("LoadReference", "ref.txt"); }},
    });
}

// The EPS export to a disk that fills up: the message names the file, the
// old file keeps its bytes, the window its view.
TEST_F(DorvaneExports, AFailedExportKeepsTheOldFileAndTheView) {
    analyse();
    act("ScreePlot");
    const kit::testing::ExportChecks checks{dorvane::definition().figure_tools, work_};
    checks.expect_failed_exports_keep_old_files();
}

}  // namespace
