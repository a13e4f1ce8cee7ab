#include "programs/teskin/switchyard.hpp"

#include "programs/common/display_settings.hpp"
#include "programs/teskin/actions.hpp"
#include "programs/teskin/messages.hpp"
#include "programs/teskin/results_window.hpp"

namespace teskin {

namespace {

// Every action starts from the main window, so whatever it draws goes into
// the main window's axes, never into the results window.
template <void (*run)(State&, const rt::Value&)>
void in_main_window(State& s, const rt::Value& fpass) {
    use_main_window();
    run(s, fpass);
}

}  // namespace

const std::vector<ActionEntry>& action_table() {
    using namespace actions;
    static const std::vector<ActionEntry> table = {
        {"LoadData", in_main_window<LoadData>},
        {"LoadUData", in_main_window<LoadUData>},
        {"LoadUGroup", in_main_window<LoadUGroup>},
        {"LoadReference", in_main_window<LoadReference>},
        {"LoadGroupList", in_main_window<LoadGroupList>},
        {"ShowGrouping", in_main_window<ShowGrouping>},
        {"SaveGroupListCVA", in_main_window<SaveGroupListCVA>},
        {"SaveGroupListUNCVA", in_main_window<SaveGroupListUNCVA>},
        {"RunAssignmentTest", in_main_window<RunAssignmentTest>},
        {"WriteGrouping", in_main_window<WriteGrouping>},
        {"ShowProcrustes", in_main_window<ShowProcrustes>},
        {"ShowBC", in_main_window<ShowBC>},
        {"ShowSBR", in_main_window<ShowSBR>},
        {"ShowPCAAxis", in_main_window<ShowPCAAxis>},
        {"ShowPCADeformation", in_main_window<ShowPCADeformation>},
        {"PlaceM1", in_main_window<PlaceM1>},
        {"PlaceM2", in_main_window<PlaceM2>},
        {"RestoreMarkers", in_main_window<RestoreMarkers>},
        {"ShowMarker1PCA", in_main_window<ShowMarker1PCA>},
        {"ShowMarker2PCA", in_main_window<ShowMarker2PCA>},
        {"ShowMarkerDif", in_main_window<ShowMarkerDif>},
        {"UpXAxis", in_main_window<UpXAxis>},
        {"DownXAxis", in_main_window<DownXAxis>},
        {"UpYAxis", in_main_window<UpYAxis>},
        {"DownYAxis", in_main_window<DownYAxis>},
        {"UpDisplay", in_main_window<UpDisplay>},
        {"DownDisplay", in_main_window<DownDisplay>},
        {"SavePCA", in_main_window<SavePCA>},
        {"SaveCVAAxes", in_main_window<SaveCVAAxes>},
        {"SaveEigen", in_main_window<SaveEigen>},
        {"SavePCMatrix", in_main_window<SavePCMatrix>},
        {"ScreePlot", in_main_window<ScreePlot>},
        {"ScreePercentages", in_main_window<ScreePercentages>},
        {"CheckSig", in_main_window<CheckSig>},
        {"WriteSig", in_main_window<WriteSig>},
        {"SaveWarp", in_main_window<SaveWarp>},
        {"SaveRef", in_main_window<SaveRef>},
        {"SetPlotDensity", in_main_window<kit::SetPlotDensity<State>>},
        {"ArrowHeads", in_main_window<kit::ArrowHeads<State>>},
        {"NoArrowHeads", in_main_window<kit::NoArrowHeads<State>>},
        {"SetReferenceSymbol", in_main_window<kit::SetReferenceSymbol<State>>},
        {"SetLineFormat1", in_main_window<kit::SetLineFormat1<State>>},
        {"SetLineWidth", in_main_window<kit::SetLineWidth<State>>},
        {"CodeLoad", in_main_window<CodeLoad>},
        {"SetBWCode", in_main_window<SetBWCode>},
        {"ShowSymbolCodes", in_main_window<ShowSymbolCodes>},
        {"ClearData", in_main_window<ClearData>},
    };
    return table;
}

const kit::Switchyard<State>& switchyard() {
    static const kit::Switchyard<State> sw{.name = "Teskinsw",
                                           .actions = action_table(),
                                           .fall_through = kit::fall_through_message(messages::fell_through)};
    return sw;
}

}  // namespace teskin
