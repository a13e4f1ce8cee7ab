/*
 * Registers the element-by-element distribution routines in the catalogue. Each routine's adapter
 * converts its inputs to matrices. The local elementwise helper then brings them to one size
 * through common_size, throwing the runtime's size error when they disagree. distchck exposes the
 * same size check to programs through the catalogue's varargin/varargout convention.
 */
#include "runtime/distribution_routines.hpp"

#include "runtime/distributions.hpp"

namespace rt {

// A matrix with exactly one element does not set the size. For example, {3x2 matrix, 5} gives the
// 3x2 matrix and a 3x2 matrix of 5s; {2x2, 3x1} gives nullopt. When every argument is a single
// number, each stays 1x1. A 0x0 matrix does set the size, so single numbers become 0x0.
std::optional<std::vector<Matrix>> common_size(const std::vector<Matrix>& args) {
    Index rows = 1, cols = 1;
    bool sized = false;
    for (const Matrix& a : args) {
        if (a.size() == 1) continue;
        if (sized && (a.rows() != rows || a.cols() != cols)) return std::nullopt;
        rows = a.rows();
        cols = a.cols();
        sized = true;
    }
    std::vector<Matrix> out;
    out.reserve(args.size());
    for (const Matrix& a : args) out.push_back(a.size() == 1 ? Matrix::Constant(rows, cols, a(0)) : a);
    return out;
}

namespace {

const char* const size_text = "Requires non-scalar arguments to match in size.";

// After expansion every argument has a[0]'s size, so f can read index i of each one directly.
template <class F>
Matrix elementwise(const std::vector<Matrix>& args, F f) {
    const auto same = common_size(args);
    if (!same) throw Error(size_text);
    const std::vector<Matrix>& a = *same;
    Matrix y(a[0].rows(), a[0].cols());
    for (Index i = 0; i < y.size(); ++i) y(i) = f(a, i);
    return y;
}

}  // namespace

void register_distribution_routines(Catalogue& catalogue) {
    catalogue.add(make_entry("fcdf", 3, 1, [](const Matrix& x, const Matrix& v1, const Matrix& v2) {
        return elementwise({x, v1, v2}, [](const std::vector<Matrix>& a, Index i) {
            return fcdf(a[0](i), a[1](i), a[2](i));
        });
    }, {"x", "v1", "v2"}));
    catalogue.add(make_entry("chi2cdf", 2, 1, [](const Matrix& x, const Matrix& v) {
        return elementwise({x, v}, [](const std::vector<Matrix>& a, Index i) { return chi2cdf(a[0](i), a[1](i)); });
    }, {"x", "v"}));
    catalogue.add(make_entry("gamcdf", 3, 1, [](const Matrix& x, const Matrix& a, const std::optional<Matrix>& b) {
        // An absent b counts as scale 1.
        return elementwise({x, a, b ? *b : scalar(1)}, [](const std::vector<Matrix>& v, Index i) {
            return gamcdf(v[0](i), v[1](i), v[2](i));
        });
    }, {"x", "a", "b"}));
    // [errorcode, varargout] = distchck(nparms, varargin): 0 and the
    // arguments at their common size, or 1 and the arguments as given.
    FunctionEntry distchck;
    distchck.name = "distchck";
    // -2 for both counts means one fixed value (nparms in, errorcode out) followed by a list.
    // Arguments come in as varargin and go out as varargout.
    distchck.nin = -2;
    distchck.nout = -2;
    distchck.entry = [](int, const List& args) -> List {
        // A missing nparms raises the unassigned-input error before any argument is inspected.
        if (args.empty() || args[0].is_none()) errors::unassigned("nparms");
        List given = args.size() > 1 ? args[1].list() : List{};
        std::vector<Matrix> m;
        for (const Value& v : given) m.push_back(v.matrix());
        const auto same = common_size(m);
        List result;
        result.emplace_back(same ? 0.0 : 1.0);
        // On a size mismatch the list goes back unchanged beside errorcode 1.
        if (!same) {
            result.emplace_back(std::move(given));
            return result;
        }
        List out;
        for (const Matrix& x : *same) out.emplace_back(x);
        result.emplace_back(std::move(out));
        return result;
    };
    catalogue.add(std::move(distchck));
}

}  // namespace rt
