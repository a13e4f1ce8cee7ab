/*
 * Registers the statistics routines in a Catalogue for calls by name. Each entry gives a name, an
 * input count, an output count, a callable and parameter names. Most entries bind a library
 * function directly. Lambdas adapt results that are not plain matrices: consensus structures
 * become two outputs, manova1 gets its record and grpmean1 its optional unknown outputs. The
 * lambdas also carry the callbacks passed to register_routines. Optional inputs arrive as
 * std::optional and are checked here before the library call.
 */
#include "stats/register_routines.hpp"

#include <optional>
#include <tuple>

#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/text.hpp"
#include "stats/assignment.hpp"
#include "stats/bootstrap_ranges.hpp"
#include "stats/canonical_variates.hpp"
#include "stats/consensus.hpp"
#include "stats/distances.hpp"
#include "stats/goodall.hpp"
#include "stats/helmert.hpp"
#include "stats/hotelling.hpp"
#include "stats/resampling.hpp"

namespace stats {

namespace {

using rt::Matrix;
using rt::Value;

// Output order is y, then xpt.
std::tuple<Matrix, Matrix> consensus_outputs(const ConsensusPca& r) { return {r.y, r.xpt}; }

// By name the distance is one real number. When rounding makes 1 - beta^2
// negative the distance is imaginary, of the order of 1e-8, for two forms that
// are the same up to rounding: the magnitude of that imaginary number is
// returned, so the value stays usable, and a warning says what happened.
double fpdist_by_name(const Matrix& x1, const Matrix& x2) {
    const FpDist d = fpdist(x1, x2);
    if (d.imaginary())
        rt::console().write("Warning: fpdist: 1 - beta^2 = " + rt::num2str(d.square) +
                            " is negative (the forms match to within rounding); the distance "
                            "returned is the magnitude of the imaginary result.\n");
    return d.distance;
}

// Outputs 5 and 6 have no value without unknowns.
std::tuple<Matrix, Matrix, Matrix, Matrix, Value, Value> grpmean1_by_name(
    const DistanceFileOffer& offer, const Matrix& x, const Matrix& xgroup, const std::optional<Matrix>& xun,
    const std::optional<Matrix>& xungroup, std::optional<bool> savereq, const std::optional<Matrix>& dstdlist,
    const std::optional<Matrix>& dmlist) {
    // Without xun only x and xgroup are used, and every later input is ignored. With xun, xungroup
    // is required. Both lists are required only when savereq is true; otherwise an absent list
    // goes in as an empty matrix.
    NearestMeans r;
    if (!xun) {
        r = grpmean1(x, xgroup);
    } else {
        if (!xungroup) rt::errors::unassigned("xungroup");
        if (savereq.value_or(false) && !dstdlist) rt::errors::unassigned("dstdlist");
        if (savereq.value_or(false) && !dmlist) rt::errors::unassigned("dmlist");
        r = grpmean1(x, xgroup, *xun, *xungroup, savereq.value_or(false), dstdlist.value_or(Matrix()),
                     dmlist.value_or(Matrix()), offer);
    }
    // Left default-constructed when there are no unknowns, so outputs 5 and 6 stay without a
    // value.
    Value yunknown, zmunknown;
    if (r.has_unknowns) {
        yunknown = Value(r.yunknown);
        zmunknown = Value(r.zmunknown);
    }
    // The order here is the order of the outputs by name.
    return {r.y, r.zmatrix, r.zmatrix2, r.symgroup, yunknown, zmunknown};
}

}  // namespace

// The lambdas capture show_means and offer_distances by value, so the entries keep their own
// copies after the caller's objects are gone.
void register_routines(rt::Catalogue& catalogue, const ReplicateMeans& show_means,
                       const DistanceFileOffer& offer_distances) {
    using rt::make_entry;
    catalogue.add(make_entry("getconsensuspca", 1, 2,
                             [](const Matrix& x) { return consensus_outputs(getconsensuspca(x)); }, {"x"}));
    catalogue.add(make_entry("getconsensuspcafull", 1, 2,
                             [](const Matrix& x) { return consensus_outputs(getconsensuspcafull(x)); }, {"x"}));
    catalogue.add(make_entry("getfullpsup", 2, 1, &getfullpsup, {"x", "xref"}));

    // Every distance entry takes the reference form first.
    catalogue.add(make_entry("fullpdist", 2, 1, &fullpdist, {"xref", "x"}));
    catalogue.add(make_entry("pdisthds", 2, 1, &pdisthds, {"xref", "x"}));
    catalogue.add(make_entry("pdisthds2", 2, 1, &pdisthds2, {"xref", "x"}));
    catalogue.add(make_entry("pdistbc", 2, 1, &pdistbc, {"xref", "x"}));
    // Goes through the wrapper so that an imaginary result is returned as its magnitude with a
    // warning instead of failing.
    catalogue.add(make_entry("fpdist", 2, 1, &fpdist_by_name, {"x1", "x2"}));
    catalogue.add(make_entry("helmert", 1, 1, &helmert, {"n"}));

    catalogue.add(make_entry("goodftst", 2, 1, &goodftst, {"x1", "x2"}));
    catalogue.add(make_entry("goodftstNP", 2, 1, &goodftstNP, {"x1", "x2"}));
    catalogue.add(make_entry("goodfboot", 3, 1, &goodfboot, {"x1", "x2", "nboots"}));
    catalogue.add(make_entry("goodfbootNP", 3, 1, &goodfbootNP, {"x1", "x2", "nboots"}));
    catalogue.add(make_entry("getboot", 1, 1, &getboot, {"x"}));

    catalogue.add(make_entry("hoT2b", 2, 1, &hoT2b, {"x1", "x2"}));
    catalogue.add(make_entry("mpgi", 1, 1, &mpgi, {"x"}));

    // nboots and alpha arrive as doubles; replicate_count later floors nboots and checks it.
    catalogue.add(make_entry("pdistbootfull", 4, 1, &pdistbootfull, {"data1", "data2", "nboots", "alpha"}));
    catalogue.add(make_entry("pdistbootshow2", 4, 1, &pdistbootshow2, {"data1", "data2", "nboots", "alpha"}));
    catalogue.add(
        make_entry("pdistbootshow3", 6, 1, &pdistbootshow3, {"data1", "data2", "data3", "data4", "nboots", "alpha"}));
    // Callers supply four inputs; the fifth argument, the means callback, comes from the capture.
    catalogue.add(make_entry("sbrdistbootshow", 4, 1,
                             [show_means](const Matrix& data1, const Matrix& data2, double nboots, double alpha) {
                                 return sbrdistbootshow(data1, data2, nboots, alpha, show_means);
                             },
                             {"data1", "data2", "nboots", "alpha"}));

    catalogue.add(make_entry("manova1", 3, 3,
                             [](const Matrix& x, const Matrix& group, std::optional<double> alpha) {
                                 // alpha is optional with 0.05 as its default; the third output is
                                 // the statistics record.
                                 const Manova m = manova1(x, group, alpha.value_or(0.05));
                                 return std::make_tuple(m.d, m.p, Value(m.stats.record()));
                             },
                             {"x", "group"}));
    catalogue.add(make_entry("getpwpca", 2, 1, &getpwpca, {"xref", "x"}));
    catalogue.add(make_entry("scpcoeffpca", 3, 1, &scpcoeffpca, {"Lex", "x", "xref"}));
    catalogue.add(make_entry("rangeCVADist", 2, 1, &rangeCVADist, {"x", "xgroup"}));
    // Seven inputs and six outputs; the last five inputs are optional.
    catalogue.add(
        make_entry("grpmean1", 7, 6,
                   [offer_distances](const Matrix& x, const Matrix& xgroup, const std::optional<Matrix>& xun,
                                     const std::optional<Matrix>& xungroup, std::optional<bool> savereq,
                                     const std::optional<Matrix>& dstdlist, const std::optional<Matrix>& dmlist) {
                       return grpmean1_by_name(offer_distances, x, xgroup, xun, xungroup, savereq, dstdlist, dmlist);
                   },
                   {"x", "xgroup", "xun", "xungroup", "savereq", "dstdlist", "dmlist"}));
    catalogue.add(make_entry("growvec3", 1, 1, &growvec3, {"x"}));
}

}  // namespace stats
