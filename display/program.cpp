/*
 * Maps each suite program to its name; a value outside the enumeration falls past the switch and
 * yields an empty name.
 */
#include "display/program.hpp"

namespace display {

std::string_view program_name(Program p) {
    switch (p) {
        case Program::Dorvane: return "Dorvane";
        case Program::Pallumet: return "Pallumet";
        case Program::Teskin: return "Teskin";
        case Program::Quorvid: return "Quorvid";
        case Program::Selvast: return "Selvast";
    }
    return "";
}

}  // namespace display
