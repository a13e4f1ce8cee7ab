// The clipboard copy on every kind of plot Selvast draws: the picture shows
// the axes as the window does and the window is left as it was.
#include "programs/common/testing/export_checks.hpp"
#include "programs/selvast/tests/selvast_fixture.hpp"

namespace {

using SelvastExports = SelvastTest;

TEST_F(SelvastExports, EveryPlotIsExportedAsShown) {
    const kit::testing::ExportChecks checks{selvast::definition().figure_tools, work_};
    checks.expect_plots_exported_as_shown({
        {"the sample loaded", [&] { act_with_file("GetData", "sample.txt"); }},
        {"the lengths over the sample", [&] { act_with_file("GetLengths", "protocol.txt"); }},
        {"the protocol on the mean form", [&] { act("PlotProtocol"); }},
        {"a TPS sample loaded", [&] { act_with_file("GetTPSData", "sample.tps"); }},
    });
}

}  // namespace
