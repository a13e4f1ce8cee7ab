/*
 * Builds colour values: a 1x3 row of components for property values, and a Color from a one-letter
 * code, throwing on letters it does not know.
 */
#include "graphics/types.hpp"

#include "runtime/error.hpp"

namespace rt {

Matrix rgb(double r, double g, double b) {
    Matrix m(1, 3);
    m << r, g, b;
    return m;
}

Color color_from_letter(char c) {
    switch (c) {
        case 'k':
            return {0, 0, 0};
        case 'b':
            return {0, 0, 1};
        case 'r':
            return {1, 0, 0};
        case 'g':
            return {0, 1, 0};
        case 'm':
            return {1, 0, 1};
        case 'c':
            return {0, 1, 1};
        case 'y':
            return {1, 1, 0};
        case 'w':
            return {1, 1, 1};
    }
    // Matching is case-sensitive, so 'K' or 'x' ends here.
    throw Error(std::string("Unknown colour letter '") + c + "'.");
}

}  // namespace rt
