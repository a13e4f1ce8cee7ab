#pragma once
// A figure's "Pointer" as a Qt cursor.
#include <QCursor>

#include "graphics/types.hpp"
#include "runtime/matrix.hpp"

namespace gui {

// The custom pointer of a 16 x 16 "PointerShapeCData": 1 black, 2 white,
// NaN (or anything else) transparent; rows top to bottom. The hot spot is
// the top left pixel. Entries outside the matrix are transparent.
QCursor custom_cursor(const rt::Matrix& cdata);

QCursor cursor_for(rt::Pointer pointer, const rt::Matrix& cdata);

}  // namespace gui
