#pragma once
// The fonts of the pictures' texts, loaded when a program starts. The font
// configuration (fontconfig, under Cairo's text) is otherwise loaded by the
// first text drawn, and it does not survive memory running out while it
// loads: no export, drawing or action may be the one that loads it.
namespace rt::render {

// Loads the font configuration and the faces pictures draw their texts in
// (kFontFamily, normal and bold); at once when done before. Throws
// std::bad_alloc when memory ran out, rt::Error when texts cannot be drawn:
// either way the program cannot start.
void start_fonts();

}  // namespace rt::render
