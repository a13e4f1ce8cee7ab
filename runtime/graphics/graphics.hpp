#pragma once
// Everything of the graphics layer in one include.
#include "runtime/graphics/axis_limits.hpp"
#include "runtime/graphics/figures.hpp"
#include "runtime/graphics/objects.hpp"
#include "runtime/graphics/plot_format.hpp"
#include "runtime/graphics/plotting.hpp"
#include "runtime/graphics/properties.hpp"
#include "runtime/graphics/types.hpp"
