// Dorvane's description for the kit: the function table in its order, the
// figure module's 44 local callbacks and every tag the actions touch.
#include "programs/dorvane/program.hpp"

#include "programs/dorvane/switchyard.hpp"

namespace dorvane {

const std::vector<std::string>& callback_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = kit::shared_placeholder_callbacks();
        n.insert(n.end(), {"RotationBox_Callback", "AxisOnePos_Callback", "AxisTwoPos_Callback",
                           "radiobutton9_Callback", "RefAngleBox_Callback"});
        return n;
    }();
    return names;
}

const kit::ProgramSpec<State>& spec() {
    static const kit::ProgramSpec<State> s{
        .name = "Dorvane",
        .figure = {.ref_angle_setup = true, .callbacks = callback_names()},
        .switchyard = switchyard(),
        .functions = {"setsymbolfill", "incrementsymbolsize", "incrementlinethickness", "CopyBigImage",
                      "setlinethickness", "setsymbolbw", "spiffyfish", "boringcursor", "CopyImageEPS",
                      "RefAngleSetup", "guidata", "guihandles", "openfig", "basereg", "centerref", "centsize",
                      "checkpcaRoot", "cla", "getconsensus", "getpsup", "getpw_arbit", "meth3sup", "mfload",
                      "msgboxd", "refstandardize", "showpw5", "showshape", "showshape_rot", "showshapec", "title",
                      "dload", "isvarname", "movegui", "centpos", "gettpse", "gettspl", "scpcoeff_arbrot",
                      "vertxy", "aheadw", "contourf", "quiver", "reversepw6u", "reversepwarb", "rftra",
                      "rotationhandler", "wsspline", "xyfromvert", "iskeyword", "uspline", "formrotate",
                      "uniparmproc", "contours", "UniArbitrary", "eigsort"},
        // The actions' own tags, then those the display routines read
        // (RefAngleBox, RotateRequest, NumberButton) and the axes.
        .tags = {"FileBox",       "GroupBox",       "LoadGroup",     "NoLoadGroup",    "LoadReference",
                 "BWButton",      "XBox",           "YBox",          "ShowBox",        "XBoxExp",
                 "YBoxExp",       "VarianceBox",    "BaseBox1",      "BaseBox2",       "PCALabel",
                 "CentroidButton", "AxisOnePos",    "AxisTwoPos",    "MarkerSuperList", "MarkerScaleBox",
                 "DeFormat",      "RangeBox",       "GridTrimButton", "ExagerationBox", "Density10",
                 "Density20",     "Density30",      "Density50",     "ArrowHeads",     "NoArrowHeads",
                 "RefSquare",     "RefDiamond",     "RefCircle",     "RefPlus",        "Line1Red",
                 "Line1Black",    "Line1Dotted",    "Weight5",       "Weight10",       "Weight15",
                 "Weight20",      "Weigth25",       "RefAngleBox",   "RotateRequest",  "NumberButton",
                 "axes1"},
    };
    return s;
}

}  // namespace dorvane

rt::ProgramInfo shapes_program_info_Dorvane() { return dorvane::Program::the_program().info(); }
