/*
 * Builds the table that dispatches each action name to a Pallumet action, merged with the
 * display-settings actions through with_display_settings. A name that matches no entry falls
 * through to CopyBigImage, called with the single argument 1. The table is a single static object,
 * and every caller reads the same one.
 */
#include "programs/pallumet/switchyard.hpp"

#include "programs/common/display_settings.hpp"
#include "programs/pallumet/actions.hpp"

namespace pallumet {

const kit::Switchyard<State>& switchyard() {
    using namespace actions;
    // Function-local static: it is constructed on the first call, with initialisation that C++11
    // makes thread-safe, and every call returns a reference to that one object.
    static const kit::Switchyard<State> sw{
        "Pallumetsw",
        true,
        kit::with_display_settings<State>({
            {"LoadData1", LoadData1},
            {"LoadData2", LoadData2},
            {"LoadData3", LoadData3},
            {"LoadData4", LoadData4},
            {"SaveDummyCode", SaveDummyCode},
            {"HotT2", HotT2},
            {"Show12", Show12},
            {"Show21", Show21},
            {"GoodallF", GoodallF},
            {"GoodallFSBR", GoodallFSBR},
            {"GoodallFP", GoodallFP},
            {"DistanceDist", DistanceDist},
            {"DistanceFour", DistanceFour},
            {"FullDistanceDist", FullDistanceDist},
            {"SBRDistanceDist", SBRDistanceDist},
            {"ShowProcrustes", ShowProcrustes},
            {"ShowBC", ShowBC},
            {"ShowSBR", ShowSBR},
            {"ShowMeanP", ShowMeanP},
            {"ShowMeanSBR", ShowMeanSBR},
            {"ShowMeanBC", ShowMeanBC},
            {"ClearData", ClearData},
        }),
        kit::fall_through_call("CopyBigImage", {rt::Value(1.0)}),
    };
    return sw;
}

}  // namespace pallumet
