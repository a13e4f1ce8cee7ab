#pragma once
// Everything of the graphics layer in one include.
#include "graphics/axis_limits.hpp"
#include "graphics/figures.hpp"
#include "graphics/objects.hpp"
#include "graphics/plot_format.hpp"
#include "graphics/plotting.hpp"
#include "graphics/properties.hpp"
#include "graphics/types.hpp"
