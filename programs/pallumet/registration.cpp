/*
 * Registers rows on the baseline's points b1 and b2 with basereg, then applies meth3sup when sbr
 * is set.
 */
#include "programs/pallumet/registration.hpp"

#include "core/baseline.hpp"

namespace pallumet {

rt::Matrix registered(const rt::Matrix& x, const kit::Baseline& b, bool sbr) {
    const rt::Matrix bc = core::basereg(x, b.b1, b.b2);
    return sbr ? core::meth3sup(bc) : bc;
}

}  // namespace pallumet
