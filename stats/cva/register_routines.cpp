/*
 * Registers six statistics routines in a catalogue so they can be called by name. Each entry
 * carries an input count, an output count and the names of its inputs. Four routines are
 * registered directly. manova1 is wrapped in a lambda that supplies a default alpha. grpmean1 goes
 * through grpmean1_by_name, which checks which optional inputs are present and leaves two outputs
 * empty when there are no unknowns.
 */
#include "stats/cva/register_routines.hpp"

#include <optional>
#include <tuple>

#include "runtime/calls.hpp"
#include "runtime/error.hpp"
#include "stats/cva/getpwpca.hpp"
#include "stats/cva/growvec3.hpp"
#include "stats/cva/grpmean1.hpp"
#include "stats/cva/rangeCVADist.hpp"
#include "stats/manova1.hpp"

namespace stats {

namespace {

using rt::Matrix;
using rt::Value;

// Outputs 5 and 6 have no value without unknowns.
std::tuple<Matrix, Matrix, Matrix, Matrix, Value, Value> grpmean1_by_name(
    const Matrix& x, const Matrix& xgroup, const std::optional<Matrix>& xun, const std::optional<Matrix>& xungroup,
    std::optional<bool> savereq, const std::optional<Matrix>& dstdlist, const std::optional<Matrix>& dmlist) {
    NearestMeans r;
    // Without xun, the two-argument form runs, and xungroup, savereq, dstdlist and dmlist are
    // ignored.
    if (!xun) {
        r = grpmean1(x, xgroup);
    } else {
        if (!xungroup) rt::errors::unassigned("xungroup");
        // The two lists are required only when savereq is true; an absent savereq counts as false.
        if (savereq.value_or(false) && !dstdlist) rt::errors::unassigned("dstdlist");
        if (savereq.value_or(false) && !dmlist) rt::errors::unassigned("dmlist");
        // When savereq is false, an absent list is passed as an empty matrix.
        r = grpmean1(x, xgroup, *xun, *xungroup, savereq.value_or(false), dstdlist.value_or(Matrix()),
                     dmlist.value_or(Matrix()));
    }
    // Outputs 5 and 6 stay default-constructed Values unless grpmean1 reports unknowns.
    Value yunknown, zmunknown;
    if (r.has_unknowns) {
        yunknown = Value(r.yunknown);
        zmunknown = Value(r.zmunknown);
    }
    return {r.y, r.zmatrix, r.zmatrix2, r.symgroup, yunknown, zmunknown};
}

}  // namespace

void register_cva_routines(rt::Catalogue& catalogue) {
    using rt::make_entry;
    catalogue.add(make_entry("manova1", 3, 3,
                             [](const Matrix& x, const Matrix& group, std::optional<double> alpha) {
                                 // An absent alpha becomes 0.05; the stats record is wrapped in a
                                 // Value as the third output.
                                 const Manova m = manova1(x, group, alpha.value_or(0.05));
                                 return std::make_tuple(m.d, m.p, Value(m.stats.record()));
                             },
                             {"x", "group"}));
    catalogue.add(make_entry("getpwpca", 2, 1, &getpwpca, {"xref", "x"}));
    catalogue.add(make_entry("scpcoeffpca", 3, 1, &scpcoeffpca, {"Lex", "x", "xref"}));
    catalogue.add(make_entry("rangeCVADist", 2, 1, &rangeCVADist, {"x", "xgroup"}));
    // Seven named inputs and six outputs, matching the tuple returned by grpmean1_by_name.
    catalogue.add(make_entry("grpmean1", 7, 6, &grpmean1_by_name,
                             {"x", "xgroup", "xun", "xungroup", "savereq", "dstdlist", "dmlist"}));
    catalogue.add(make_entry("growvec3", 1, 1, &growvec3, {"x"}));
}

}  // namespace stats
