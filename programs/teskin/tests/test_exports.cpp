// The exports on every kind of plot Teskin draws: the picture shows the axes
// as the window does (a scree plot is not squeezed to equal scale, a
// configuration keeps its equal scale) and the window is left as it was.
#include <functional>

#include "programs/common/testing/export_checks.hpp"
#include "programs/teskin/tests/teskin_fixture.hpp"

namespace {

using TeskinExports = TeskinTest;

TEST_F(TeskinExports, EveryPlotIsExportedAsShown) {
    const kit::testing::ExportChecks checks{teskin::definition().figure_tools, work_};
    const struct {
        const char* plot;
        std::function<void()> draw;
    } plots[] = {
        {"superimposed sample", [&] { analyse(); }},
        {"Procrustes view", [&] { act("ShowProcrustes"); }},
        {"BC view", [&] { act("ShowBC"); }},
        {"SBR view", [&] { act("ShowSBR"); }},
        {"score plot", [&] { act("ShowPCAAxis"); }},
        {"score plot with a marker",
         [&] {
             fe().queue_pick(0.05, 0.01);
             act("PlaceM1");
         }},
        {"scree plot", [&] { act("ScreePlot"); }},
        {"scree plot in percent", [&] { act("ScreePercentages"); }},
        {"deformation grid", [&] { act("ShowPCADeformation", rt::Value(2.0)); }},
        {"deformation vectors on BC",
         [&] {
             tick(tags::DeFormat, 3);
             act("ShowPCADeformation", rt::Value(0.0));
         }},
        {"deformation contours on SBR",
         [&] {
             tick(tags::DeFormat, 8);
             act("ShowPCADeformation", rt::Value(1.0));
         }},
        {"deformation on a resistant fit", [&] { act("ShowPCADeformation", rt::Value(3.0)); }},
        {"deformation at the marker",
         [&] {
             tick(tags::DeFormat, 1);
             act("ShowMarker1PCA");
         }},
        {"scores of the unknowns", [&] { load_unknowns(); }},
        {"symbol key", [&] { act("ShowSymbolCodes"); }},
        {"reference form", [&] { act_with_file("LoadReference", "ref.txt"); }},
    };
    for (const auto& p : plots) {
        p.draw();
        ASSERT_EQ(rt::gcf(), main_window()) << p.plot;
        ASSERT_GT(axes_children(), 0u) << p.plot;
        checks.expect_exports_show(p.plot);
    }
}

// The EPS export to a disk that fills up: the message names the file, the
// old file keeps its bytes, the window its view.
TEST_F(TeskinExports, AFailedExportKeepsTheOldFileAndTheView) {
    analyse();
    act("ScreePlot");
    const kit::testing::ExportChecks checks{teskin::definition().figure_tools, work_};
    checks.expect_failed_exports_keep_old_files();
}

}  // namespace
