// Dorvane's description for the kit: the function table in its order, the
// figure module's 44 local callbacks and every tag the actions touch.
#include "programs/dorvane/program.hpp"

#include "programs/dorvane/switchyard.hpp"

namespace dorvane {

const std::vector<std::string>& callback_names() {
    static const std::vector<std::string> names = {
        "axes1_ButtondownFcn",  "pushbutton4_Callback",  "pushbutton5_Callback",  "ScaleBox_Callback",
        "ExclusionBox_Callback", "FiveBox_Callback",     "alphabox_Callback",     "pushbutton1_Callback",
        "pushbutton2_Callback", "pushbutton3_Callback",  "edit2_Callback",        "edit3_Callback",
        "edit4_Callback",       "edit5_Callback",        "pushbutton6_Callback",  "pushbutton7_Callback",
        "edit6_Callback",       "pushbutton8_Callback",  "edit7_Callback",        "pushbutton9_Callback",
        "VarianceBox_Callback", "listbox1_Callback",     "pushbutton10_Callback", "pushbutton11_Callback",
        "pushbutton12_Callback", "pushbutton13_Callback", "pushbutton14_Callback", "pushbutton15_Callback",
        "BaseBox1_Callback",    "BaseBox2_Callback",     "pushbutton16_Callback", "pushbutton17_Callback",
        "RangeBox_Callback",    "PCALabel_Callback",     "pushbutton21_Callback", "pushbutton22_Callback",
        "pushbutton23_Callback", "edit12_Callback",      "listbox2_Callback",     "RotationBox_Callback",
        "AxisOnePos_Callback",  "AxisTwoPos_Callback",   "radiobutton9_Callback", "RefAngleBox_Callback",
    };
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

Program& program() {
    static Program p;
    return p;
}

}  // namespace dorvane

rt::ProgramInfo shapes_program_info_Dorvane() { return dorvane::program().info(); }
