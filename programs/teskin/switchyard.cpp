/*
 * Builds Teskin's table of named actions once and wraps it in a switchyard. The table lists the
 * program's own actions and the kit's marker templates instantiated for State, and
 * kit::with_display_settings<State> adds the display setting actions to it. The switchyard holds
 * that table, shows messages::fell_through for a name it does not find, and passes use_main_window
 * as its before_action.
 */
#include "programs/teskin/switchyard.hpp"

#include "programs/common/display_settings.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/results_window.hpp"

namespace teskin {

// The table is a function-local static, built on the first call and shared by every later one, so
// the returned reference stays valid for the program's lifetime.
const std::vector<ActionEntry>& action_table() {
    using namespace actions;
    // The order of entries is the order in which an action name is compared, so a name listed
    // twice would only ever reach its first entry.
    static const std::vector<ActionEntry> table = kit::with_display_settings<State>({
        {"LoadData", LoadData},
        {"LoadUData", LoadUData},
        {"LoadUGroup", LoadUGroup},
        {"LoadReference", LoadReference},
        {"LoadGroupList", LoadGroupList},
        {"ShowGrouping", ShowGrouping},
        {"SaveGroupListCVA", SaveGroupListCVA},
        {"SaveGroupListUNCVA", SaveGroupListUNCVA},
        {"RunAssignmentTest", RunAssignmentTest},
        {"WriteGrouping", WriteGrouping},
        {"ShowProcrustes", ShowProcrustes},
        {"ShowBC", ShowBC},
        {"ShowSBR", ShowSBR},
        {"ShowPCAAxis", ShowPCAAxis},
        {"ShowPCADeformation", ShowPCADeformation},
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
        {"SaveCVAAxes", SaveCVAAxes},
        {"SaveEigen", SaveEigen},
        {"SavePCMatrix", SavePCMatrix},
        {"ScreePlot", ScreePlot},
        {"ScreePercentages", ScreePercentages},
        {"CheckSig", CheckSig},
        {"WriteSig", WriteSig},
        {"SaveWarp", SaveWarp},
        {"SaveRef", SaveRef},
        {"CodeLoad", CodeLoad},
        {"SetBWCode", SetBWCode},
        {"ShowSymbolCodes", ShowSymbolCodes},
        {"ClearData", ClearData},
    });
    return table;
}

// Every action starts from the main window, so whatever it draws goes into
// the main window's axes, never into the results window.
const kit::Switchyard<State>& switchyard() {
    // Also static, built once; it takes action_table(), so the table is built no later than the
    // first call to this function.
    static const kit::Switchyard<State> sw{.name = "Teskinsw",
                                           .actions = action_table(),
                                           .fall_through = kit::fall_through_message(messages::fell_through),
                                           .before_action = use_main_window};
    return sw;
}

}  // namespace teskin
