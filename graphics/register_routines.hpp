#pragma once
// The graphics layer's routines callable by name: the toolbox routines the
// programs' registration records list (openfig, guidata, guihandles, cla,
// title, xlabel, ylabel, quiver, contourf, contours, movegui, msgboxd,
// errorbar and grpstats, which draws its means, each with its local
// functions) and a few more for scripts and
// playback (get, set, findobj, gca, gcf, gcbo, gcbf, axis, hold, close,
// delete, ishandle).
#include "runtime/calls.hpp"

namespace rt {

void register_graphics_routines(Catalogue& catalogue);

}  // namespace rt
