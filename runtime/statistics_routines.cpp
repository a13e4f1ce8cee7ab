/*
 * Registers the statistics routines in a Catalogue: each make_entry binds a name to a lambda or
 * function, and its optional parameters are trailing arguments that may be left out. The
 * distribution functions apply a scalar formula through elementwise, with or_default filling in
 * absent or empty trailing matrices. var_along handles var's dimension argument, distchck checks
 * the parameters and brings them to one size, and the grouping routines wrap their results in list
 * Values.
 */
#include "runtime/statistics_routines.hpp"

#include <cmath>
#include <optional>
#include <tuple>

#include "runtime/distributions.hpp"
#include "runtime/error.hpp"
#include "runtime/grouping.hpp"
#include "runtime/pairwise_distances.hpp"

namespace rt {

namespace {

// An absent or empty trailing parameter takes its default.
Matrix or_default(const std::optional<Matrix>& m, double fallback) {
    // A null optional and an empty matrix both fall back to the scalar, so gamcdf(x,a) and
    // gamcdf(x,a,[]) alike use b = 1.
    return m && m->size() > 0 ? *m : scalar(fallback);
}

Matrix var_along(const Matrix& x, double w, std::optional<double> dim) {
    // Without dim, var decides on its own how to reduce x.
    if (!dim) return var(x, w);
    if (*dim != 1 && *dim != 2) throw Error("The dimension of var must be 1 or 2.");
    const bool by_column = *dim == 1;
    const Index slices = by_column ? x.cols() : x.rows();
    // Dim 1 gives one entry per column in a row, and dim 2 one entry per row in a column: a 3-by-2
    // x gives 1-by-2 for dim 1 and 3-by-1 for dim 2.
    Matrix out = by_column ? Matrix(1, slices) : Matrix(slices, 1);
    // Each slice goes through var separately, and only the (0,0) entry of each result is kept.
    for (Index i = 0; i < slices; ++i) out(i) = by_column ? var(x.col(i), w)(0, 0) : var(x.row(i), w)(0, 0);
    return out;
}

std::tuple<double, List> distchck(double nparms, const List& args) {
    // nparms must be a non-negative whole number, so 2.5 and -1 stop here, and it may not exceed
    // the number of arguments given.
    if (nparms < 0 || nparms != std::floor(nparms)) errors::bad_index();
    if (nparms > static_cast<double>(args.size())) errors::index_out_of_range();
    std::vector<Matrix> checked;
    // Only the first nparms arguments are converted and returned; any after them are dropped.
    for (std::size_t i = 0; i < static_cast<std::size_t>(nparms); ++i) checked.push_back(args[i].matrix());
    Index rows = 1, cols = 1;
    List out;
    // When common_size finds no shared size, the arguments come back unchanged with a first result
    // of 1; otherwise each is expanded to the rows-by-cols it found, and the first result is 0.
    if (!common_size(checked, rows, cols)) {
        for (const Matrix& m : checked) out.emplace_back(m);
        return {1.0, out};
    }
    for (const Matrix& m : expand_to_common_size(checked)) out.emplace_back(m);
    return {0.0, out};
}

}  // namespace

void register_statistics_routines(Catalogue& c) {
    c.add(make_entry("fcdf", 3, 1, [](const Matrix& x, const Matrix& v1, const Matrix& v2) {
        // The lambda reads its values in the order the matrices are listed, so a[0] is x, a[1] v1
        // and a[2] v2.
        return elementwise({x, v1, v2}, [](const std::vector<double>& a) { return fcdf(a[0], a[1], a[2]); });
    }));
    c.add(make_entry("chi2cdf", 2, 1, [](const Matrix& x, const Matrix& v) {
        return elementwise({x, v}, [](const std::vector<double>& a) { return chi2cdf(a[0], a[1]); });
    }));
    c.add(make_entry("gamcdf", 3, 1, [](const Matrix& x, const Matrix& a, std::optional<Matrix> b) {
        return elementwise({x, a, or_default(b, 1)},
                           [](const std::vector<double>& v) { return gamcdf(v[0], v[1], v[2]); });
    }));
    c.add(make_entry("betacdf", 3, 1, [](const Matrix& x, const Matrix& a, const Matrix& b) {
        return elementwise({x, a, b}, [](const std::vector<double>& v) { return betacdf(v[0], v[1], v[2]); });
    }));
    c.add(make_entry("betapdf", 3, 1, [](const Matrix& x, const Matrix& a, const Matrix& b) {
        return elementwise({x, a, b}, [](const std::vector<double>& v) { return betapdf(v[0], v[1], v[2]); });
    }));
    c.add(make_entry("betainv", 3, 1, [](const Matrix& p, const Matrix& a, const Matrix& b) {
        return elementwise({p, a, b}, [](const std::vector<double>& v) { return betainv(v[0], v[1], v[2]); });
    }));
    c.add(make_entry("tinv", 2, 1, [](const Matrix& p, const Matrix& v) {
        return elementwise({p, v}, [](const std::vector<double>& a) { return tinv(a[0], a[1]); });
    }));
    c.add(make_entry("norminv", 3, 1, [](const Matrix& p, std::optional<Matrix> mu, std::optional<Matrix> sigma) {
        // mu defaults to 0 and sigma to 1, each on its own, so norminv(p, [], 2) uses mu 0 with
        // sigma 2.
        return elementwise({p, or_default(mu, 0), or_default(sigma, 1)},
                           [](const std::vector<double>& a) { return norminv(a[0], a[1], a[2]); });
    }));
    c.add(make_entry("distchck", -2, -2, &distchck, {"nparms"}));

    c.add(make_entry("var", 3, 1,
                     [](const Matrix& x, std::optional<Matrix> w, std::optional<double> dim) {
                         // The weight is the (0,0) entry of w, or 0 when w is absent or empty.
                         return var_along(x, or_default(w, 0)(0, 0), dim);
                     },
                     {"x"}));
    c.add(make_entry("pdist", 3, 1,
                     [](const Matrix& x, std::optional<std::string> metric, std::optional<Matrix> param) {
                         // A missing metric becomes "euclidean", and a missing param an empty
                         // Matrix.
                         return pdist(x, metric.value_or("euclidean"), param.value_or(Matrix()));
                     },
                     {"X"}));
    c.add(make_entry("squareform", 2, 1, [](const Matrix& y, std::optional<std::string> direction) {
        // A missing direction is passed on as an empty string.
        return squareform(y, direction.value_or(""));
    }));

    // uniquep is registered as a local of grp2idx through with_locals, not with c.add of its own.
    c.add(with_locals(make_entry("grp2idx", 1, 2,
                                 [](const Value& s) {
                                     GroupIndex g = grp2idx(s);
                                     return std::make_tuple(g.index, Value(list_of(g.names)));
                                 },
                                 {"s"}),
                      {make_entry("uniquep", 1, 3, [](const List& s) {
                          UniqueInOrder u = uniquep(texts_of(s));
                          return std::make_tuple(Value(list_of(u.values)), u.first, u.index);
                      })}));
    c.add(make_entry("stats/private/mgrp2idx", 3, 3,
                     [](const Value& group, double rows, std::optional<std::string> separator) {
                         // rows must be a non-negative whole number before the cast to Index: 3.5
                         // and -1 raise an error naming the kind wanted.
                         if (rows < 0 || rows != std::floor(rows)) errors::wrong_kind("a whole number");
                         MultiGroupIndex g = mgrp2idx(group, static_cast<Index>(rows), separator.value_or("\n"));
                         List names;
                         // Each group's names become a list of their own, so the third result is a
                         // list of lists.
                         for (const auto& per_group : g.names) names.emplace_back(list_of(per_group));
                         return std::make_tuple(g.index, Value(list_of(g.labels)), Value(names));
                     },
                     {"group", "rows"}));
}

}  // namespace rt
