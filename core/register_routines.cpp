/*
 * Fills a catalogue with by-name entries for the core routines. Each entry is built by
 * rt::make_entry from a name, an input count, an output count, a callable and the argument names.
 * The callable adapts the routine's C++ signature, so scalar inputs arrive as double, file names
 * as std::string and matrices as const Matrix&. Routines that return a struct of two matrices are
 * unpacked into a std::tuple whose element order is the order of the outputs. getconsensus is the
 * only entry built through a helper, so its stopping and rescaling policy can be swapped.
 */
#include "core/register_routines.hpp"

#include <optional>
#include <string>
#include <tuple>

#include "core/baseline.hpp"
#include "core/distinct_eigenvalue_statistic.hpp"
#include "core/geometry.hpp"
#include "core/landmark_files.hpp"
#include "core/rftra.hpp"
#include "core/spline.hpp"
#include "core/warp_scores.hpp"

namespace core {

using rt::Matrix;
using rt::Value;

// The lambda captures policy by value, so the entry keeps its own copy and stays valid after the
// caller's ConsensusPolicy is gone.
rt::FunctionEntry getconsensus_entry(const ConsensusPolicy& policy) {
    return rt::make_entry("getconsensus", 1, 2,
                          [policy](const Matrix& x) {
                              Consensus c = getconsensus(x, policy);
                              // The first output is the consensus y and the second is xpt; both
                              // are moved out of the local Consensus, which ends with the call.
                              return std::tuple<Matrix, Matrix>(std::move(c.y), std::move(c.xpt));
                          },
                          {"x"});
}

void register_routines(rt::Catalogue& c) {
    c.add(rt::make_entry("dload", 1, 1, [](const std::string& fname) { return dload(fname); }, {"fname"}));

    c.add(rt::make_entry("centpos", 1, 1, [](const Matrix& x) { return centpos(x); }, {"x"}));
    c.add(rt::make_entry("centsize", 1, 1, [](const Matrix& x) { return centsize(x); }, {"x"}));
    c.add(rt::make_entry("vertxy", 1, 1, [](const Matrix& x) { return vertxy(x); }, {"x"}));
    // The second input, cs, is taken as a scalar double, not a matrix.
    c.add(rt::make_entry("xyfromvert", 2, 1, [](const Matrix& data, double cs) { return xyfromvert(data, cs); },
                         {"data", "cs"}));
    c.add(rt::make_entry("formrotate", 2, 1, [](const Matrix& x, double theta) { return formrotate(x, theta); },
                         {"x", "theta"}));
    c.add(rt::make_entry("centerref", 1, 1, [](const Matrix& x) { return centerref(x); }, {"x"}));
    c.add(rt::make_entry("refstandardize", 1, 1, [](const Matrix& r) { return refstandardize(r); }, {"reference"}));

    c.add(rt::make_entry("basereg", 3, 1, [](const Matrix& x, double b1, double b2) { return basereg(x, b1, b2); },
                         {"x", "b1", "b2"}));
    c.add(rt::make_entry("meth3sup", 1, 1, [](const Matrix& x) { return meth3sup(x); }, {"x"}));
    c.add(rt::make_entry("rftra", 2, 1, [](const Matrix& d, const Matrix& t) { return rftra(d, t); },
                         {"data", "target"}));

    c.add(
        rt::make_entry("getpsup", 2, 1, [](const Matrix& x, const Matrix& r) { return getpsup(x, r); }, {"x", "xref"}));
    // The standard variant is bound with the same helper that a program uses for its own policy.
    c.add(getconsensus_entry(consensus_standard));

    c.add(
        rt::make_entry("uspline", 2, 1, [](const Matrix& a, const Matrix& b) { return uspline(a, b); }, {"x1", "x2"}));
    c.add(rt::make_entry("gettspl", 1, 1, [](const Matrix& x) { return gettspl(x); }, {"x"}));
    c.add(rt::make_entry("wsspline", 3, 1,
                         [](const Matrix& x, const Matrix& yt, const Matrix& w) { return wsspline(x, yt, w); },
                         {"x", "yt", "w"}));
    c.add(rt::make_entry("gettpse", 1, 1, [](const Matrix& L) { return gettpse(L); }, {"L"}));
    c.add(rt::make_entry("eigsort", 2, 2,
                         [](const Matrix& V, const Matrix& D) {
                             // The outputs follow EigenPairs: the reordered vectors first, then
                             // the diagonal value matrix.
                             EigenPairs e = eigsort(V, D);
                             return std::tuple<Matrix, Matrix>(std::move(e.vectors), std::move(e.values));
                         },
                         {"V", "D"}));
    c.add(rt::make_entry("reversepw6u", 2, 1, [](const Matrix& r, const Matrix& w) { return reversepw6u(r, w); },
                         {"reference", "weight"}));

    c.add(rt::make_entry("uniparmproc", 1, 1, [](const Matrix& y) { return uniparmproc(y); }, {"yref"}));
    c.add(rt::make_entry("UniArbitrary", 1, 1, [](const Matrix& x) { return UniArbitrary(x); }, {"xref"}));
    // testref is accepted and not used.
    c.add(rt::make_entry("scpcoeff_arbrot", 4, 1,
                         [](const Matrix& lex, const Matrix& x, const Matrix& xref, std::optional<Value>) {
                             return scpcoeff_arbrot(lex, x, xref);
                         },
                         {"Lex", "x", "xref", "testref"}));
    c.add(rt::make_entry("getpw_arbit", 3, 2,
                         [](const Matrix& xref, const Matrix& x, std::optional<Value>) {
                             // Only one matrix is computed, yet the entry declares two outputs, so
                             // y is copied into both tuple slots; the testref argument is dropped,
                             // as in scpcoeff_arbrot.
                             Matrix y = getpw_arbit(xref, x);
                             return std::tuple<Matrix, Matrix>(y, y);
                         },
                         {"xref", "x", "testref"}));
    c.add(rt::make_entry("reversepwarb", 2, 1, [](const Matrix& r, const Matrix& pw) { return reversepwarb(r, pw); },
                         {"reference", "pw"}));
    // All three inputs are scalars, including the count n, which arrives as a double.
    c.add(rt::make_entry("checkpcaRoot", 3, 1, [](double l1, double l2, double n) { return checkpcaRoot(l1, l2, n); },
                         {"L1", "L2", "n"}));
}

}  // namespace core
