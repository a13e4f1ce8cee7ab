/*
 * grp2idx turns one grouping variable into 1-based group numbers and names, numbers ordered by
 * value and texts by first appearance. mgrp2idx maps the tuple of group numbers each row has in
 * every variable to one combination number, combinations numbered in ascending order of their
 * tuples. grpstats adds up each group's rows by those numbers to get means, standard errors and
 * counts. A missing value (NaN, empty text) stays NaN through every stage and its row is left out
 * of the statistics.
 */
#include "runtime/grouping.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>

#include "runtime/error.hpp"
#include "runtime/text.hpp"

namespace rt {

namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

bool all_texts(const List& l) {
    return std::all_of(l.begin(), l.end(), [](const Value& v) { return v.is_text(); });
}

// The grouping variables a group value holds (see mgrp2idx).
std::vector<Value> variables_of(const Value& group) {
    // Example: {"a", "b"} is one text variable; {[1; 2], {"x"; "y"}} holds two variables.
    if (group.is_list() && !all_texts(group.list())) return group.list();
    return {group};
}

bool is_empty_group(const Value& group) {
    if (group.is_none()) return true;
    if (group.is_numeric()) return group.matrix().size() == 0;
    if (group.is_list()) return group.list().empty();
    return false;
}

}  // namespace

std::vector<std::string> texts_of(const List& l) {
    std::vector<std::string> out;
    out.reserve(l.size());
    for (const Value& v : l) out.push_back(v.text());
    return out;
}

List list_of(const std::vector<std::string>& texts) {
    List out;
    out.reserve(texts.size());
    for (const std::string& t : texts) out.emplace_back(t);
    return out;
}

// Example: s = [5 2 5 NaN] gives sorted distinct levels [2 5], index [2; 1; 2; NaN] and names
// num2str(2), num2str(5). An empty s passes the vector check and gives no groups.
GroupIndex grp2idx(const Matrix& s) {
    if (s.size() > 0 && !is_vector(s)) throw Error("A grouping variable must be a vector.");
    std::vector<double> levels;
    for (Index i = 0; i < s.size(); ++i)
        if (!std::isnan(s.data()[i])) levels.push_back(s.data()[i]);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    GroupIndex g;
    g.index.resize(s.size(), 1);
    for (Index i = 0; i < s.size(); ++i) {
        const double v = s.data()[i];
        if (std::isnan(v)) {
            g.index(i, 0) = nan_value;
            continue;
        }
        // The value is always among the levels, so lower_bound lands on it and its position plus 1
        // is the group number.
        const auto at_level = std::lower_bound(levels.begin(), levels.end(), v);
        g.index(i, 0) = static_cast<double>(at_level - levels.begin() + 1);
    }
    for (double v : levels) g.names.push_back(num2str(v));
    return g;
}

// Example: {"b", "a", "b"} gives values {b, a}, first [1; 2] and index [1; 2; 1].
UniqueInOrder uniquep(const std::vector<std::string>& s) {
    UniqueInOrder u;
    std::map<std::string, std::size_t> seen;
    u.index.resize(static_cast<Index>(s.size()), 1);
    std::vector<double> first;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto [it, added] = seen.emplace(s[i], u.values.size());
        if (added) {
            u.values.push_back(s[i]);
            first.push_back(static_cast<double>(i + 1));
        }
        u.index(static_cast<Index>(i), 0) = static_cast<double>(it->second + 1);
    }
    u.first = Eigen::Map<Matrix>(first.data(), static_cast<Index>(first.size()), 1);
    return u;
}

GroupIndex grp2idx(const std::vector<std::string>& s) {
    std::vector<std::string> present;
    // Empty texts are dropped before numbering so they take no group. Example: {"x", "", "y", "x"}
    // gives index [1; NaN; 2; 1] and names {x, y}.
    for (const std::string& t : s)
        if (!t.empty()) present.push_back(t);
    const UniqueInOrder u = uniquep(present);
    std::map<std::string, double> number;
    for (std::size_t k = 0; k < u.values.size(); ++k) number[u.values[k]] = static_cast<double>(k + 1);

    GroupIndex g;
    g.index.resize(static_cast<Index>(s.size()), 1);
    for (std::size_t i = 0; i < s.size(); ++i)
        g.index(static_cast<Index>(i), 0) = s[i].empty() ? nan_value : number[s[i]];
    g.names = u.values;
    return g;
}

GroupIndex grp2idx(const Value& s) {
    if (s.is_numeric()) return grp2idx(s.matrix());
    if (s.is_list()) return grp2idx(texts_of(s.list()));
    if (s.is_text()) return grp2idx(std::vector<std::string>{s.text()});
    throw Error("A grouping variable must be a vector of numbers or a list of texts.");
}

MultiGroupIndex mgrp2idx(const Value& group, Index rows, const std::string& separator) {
    MultiGroupIndex out;
    if (is_empty_group(group)) {
        // A negative row count gives an empty index rather than a failed resize.
        out.index = Matrix::Ones(std::max<Index>(rows, 0), 1);
        out.labels = {"1"};
        out.names = {{"1"}};
        return out;
    }
    std::vector<GroupIndex> vars;
    for (const Value& v : variables_of(group)) {
        vars.push_back(grp2idx(v));
        if (vars.back().index.rows() != rows) throw Error("Every grouping variable must have one value for each row.");
    }

    // The group numbers of row r in every variable; nullopt when one is
    // missing (NaN must never reach the map's ordering: it would compare
    // equal to every key).
    auto key_of = [&vars](Index r) -> std::optional<std::vector<double>> {
        std::vector<double> key;
        for (const GroupIndex& g : vars) {
            if (std::isnan(g.index(r, 0))) return std::nullopt;
            key.push_back(g.index(r, 0));
        }
        return key;
    };

    // The distinct combinations of group numbers, in ascending order.
    std::map<std::vector<double>, double> combination_number;
    for (Index r = 0; r < rows; ++r)
        if (auto key = key_of(r)) combination_number.emplace(std::move(*key), 0.0);
    double next = 1;
    for (auto& [key, number] : combination_number) {
        number = next++;
        std::vector<std::string> names;
        for (std::size_t v = 0; v < vars.size(); ++v)
            names.push_back(vars[v].names[static_cast<std::size_t>(key[v]) - 1]);
        std::string label;
        for (std::size_t v = 0; v < names.size(); ++v) label += (v == 0 ? "" : separator) + names[v];
        out.labels.push_back(label);
        out.names.push_back(std::move(names));
    }
    out.index.resize(rows, 1);
    for (Index r = 0; r < rows; ++r) {
        const auto key = key_of(r);
        out.index(r, 0) = key ? combination_number.at(*key) : nan_value;
    }
    return out;
}

GroupStatistics grpstats(const Matrix& x_in, const Value& group) {
    // A 1 x n row becomes n x 1, so its values count as n rows of one column.
    const Matrix x = x_in.rows() == 1 ? Matrix(x_in.transpose()) : x_in;
    const MultiGroupIndex g = mgrp2idx(group, x.rows());
    const Index ng = static_cast<Index>(g.labels.size());
    const Index p = x.cols();

    GroupStatistics s;
    s.names = g.labels;
    s.means = Matrix::Zero(ng, p);
    s.sem = Matrix::Zero(ng, p);
    Matrix count = Matrix::Zero(ng, 1);
    for (Index r = 0; r < x.rows(); ++r) {
        const double k = g.index(r, 0);
        if (std::isnan(k)) continue;
        const Index gi = static_cast<Index>(k) - 1;
        count(gi, 0) += 1;
        for (Index c = 0; c < p; ++c) s.means(gi, c) += x(r, c);
    }
    // Every combination came from at least one row, so its count is at least 1. Only the single
    // group "1" of an empty group value can have count 0, when x has no rows, and then its means
    // are 0/0.
    for (Index gi = 0; gi < ng; ++gi)
        for (Index c = 0; c < p; ++c) s.means(gi, c) /= count(gi, 0);
    for (Index r = 0; r < x.rows(); ++r) {
        const double k = g.index(r, 0);
        if (std::isnan(k)) continue;
        const Index gi = static_cast<Index>(k) - 1;
        for (Index c = 0; c < p; ++c) {
            const double d = x(r, c) - s.means(gi, c);
            s.sem(gi, c) += d * d;
        }
    }
    for (Index gi = 0; gi < ng; ++gi) {
        const double n = count(gi, 0);
        // Standard deviation with n - 1, divided by sqrt(n). Example: values 1 and 3 give mean 2,
        // squared deviations 2, deviation sqrt(2), standard error sqrt(2) / sqrt(2) = 1. A group
        // of one row gets 0.
        for (Index c = 0; c < p; ++c) s.sem(gi, c) = n > 1 ? std::sqrt(s.sem(gi, c) / (n - 1)) / std::sqrt(n) : 0.0;
    }
    s.counts = count.replicate(1, p);
    return s;
}

}  // namespace rt
