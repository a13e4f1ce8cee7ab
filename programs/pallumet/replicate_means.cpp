#include "programs/pallumet/replicate_means.hpp"

#include "display/showshape.hpp"

namespace pallumet {

// Draws group 1's means first and group 2's second, so the red points are the newer axes children.
void show_replicate_means(const rt::Matrix& bmean1, const rt::Matrix& bmean2) {
    display::showshape(bmean1, "bo");
    display::showshape(bmean2, "ro");
}

}  // namespace pallumet
