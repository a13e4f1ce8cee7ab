#pragma once
// The tags of the controls that display routines read from whichever window
// holds them. A program whose displays read them holds them in its layout,
// checked at compile time against the program's generated tag constants
// (programs/README.md).
namespace display::tags {

// The reference angle, "auto" or degrees (RefAngleSetup, showshape's turn).
inline constexpr const char* RefAngleBox = "RefAngleBox";
// The toggle that turns a deformation display interactively.
inline constexpr const char* RotateRequest = "RotateRequest";
// The check box that writes landmark numbers beside the forms drawn.
inline constexpr const char* NumberButton = "NumberButton";

// Every tag above: what a program that draws deformations holds.
inline constexpr const char* deformation_display[] = {RefAngleBox, RotateRequest, NumberButton};

}  // namespace display::tags
