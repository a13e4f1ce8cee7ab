/*
 * Holds Dorvane's action table, the switchyard built on it, and Dorvanesw, which routes each event
 * through that switchyard. action_table builds its table once, on first call, and keeps it as a
 * function-local static. switchyard builds its own static from that table, so the table is
 * complete before the switchyard is made. Dorvanesw hands the state, the action name and fpass to
 * kit::dispatch.
 */
#include "programs/dorvane/switchyard.hpp"

#include "programs/common/display_settings.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/dorvane/actions.hpp"

namespace dorvane {

const std::vector<ActionEntry>& action_table() {
    using namespace actions;
    // Names are compared in table order, so a name listed twice would only ever reach its first
    // entry.
    static const std::vector<ActionEntry> table = kit::with_display_settings<State>({
        {"LoadData", LoadData},
        {"LoadReference", LoadReference},
        {"LoadGroupList", LoadGroupList},
        {"NoGroupList", NoGroupList},
        {"ShowMeans", ShowMeans},
        {"ShowProcrustes", ShowProcrustes},
        {"ShowBC", ShowBC},
        {"ShowSBR", ShowSBR},
        {"ShowPCAAxis", ShowPCAAxis},
        {"ShowPCADeformationPS", ShowPCADeformationPS},
        {"ShowPCADeformationBC", ShowPCADeformationBC},
        {"ShowPCADeformationSBR", ShowPCADeformationSBR},
        {"PlaceM1", kit::PlaceM1<State>},
        {"PlaceM2", kit::PlaceM2<State>},
        {"RestoreMarkers", kit::RestoreMarkers<State>},
        {"ShowMarker1PCA", ShowMarker1PCA},
        {"ShowMarker2PCA", ShowMarker2PCA},
        {"ShowMarkerDif", ShowMarkerDif},
        {"UpXAxis", UpXAxis},
        {"DownXAxis", DownXAxis},
        {"UpYAxis", UpYAxis},
        {"DownYAxis", DownYAxis},
        {"UpDisplay", UpDisplay},
        {"DownDisplay", DownDisplay},
        {"SavePCA", SavePCA},
        {"SaveEigen", SaveEigen},
        {"SavePCMatrix", SavePCMatrix},
        {"SaveOneAxis", SaveOneAxis},
        {"ScreePlot", ScreePlot},
        {"ScreePercentages", ScreePercentages},
        {"CheckSig", CheckSig},
        {"SaveWarp", SaveWarp},
        {"SaveRef", SaveRef},
        {"CodeLoad", CodeLoad},
        {"SetBWCode", SetBWCode},
        {"ShowSymbolCodes", ShowSymbolCodes},
        {"ClearData", ClearData},
    });
    return table;
}

const kit::Switchyard<State>& switchyard() {
    // Built on first use, after action_table() has built the table it takes.
    static const kit::Switchyard<State> sw{"Dorvanesw", true, action_table(),
                                           kit::fall_through_console("Fell through case!")};
    return sw;
}

void Dorvanesw(State& s, const std::string& action, const rt::Value& fpass) {
    // The chosen action gets the state by reference and changes it in place.
    kit::dispatch(switchyard(), s, action, fpass);
}

}  // namespace dorvane
