#pragma once
// Grouping variables of the statistics toolbox: group numbers from a vector
// of codes or a list of texts, groups of several variables at once, and the
// summary statistics of each group.
#include <string>
#include <vector>

#include "runtime/value.hpp"

namespace rt {

struct GroupIndex {
    Matrix index;                    // n x 1: the group of each element, NaN for a missing one
    std::vector<std::string> names;  // one per group, in group order
};

// grp2idx: numbers are grouped by value, groups in ascending order of value,
// named as num2str writes them; NaN is missing. Texts are grouped in order of
// first appearance; an empty text is missing. Any other value throws.
GroupIndex grp2idx(const Value& s);
GroupIndex grp2idx(const Matrix& s);
GroupIndex grp2idx(const std::vector<std::string>& s);

// uniquep: the distinct texts in order of first appearance (values), the
// 1-based position of the first appearance of each (first), and for every
// text the number of its distinct text (index), both n x 1 / k x 1 columns.
struct UniqueInOrder {
    std::vector<std::string> values;
    Matrix first;
    Matrix index;
};
UniqueInOrder uniquep(const std::vector<std::string>& s);

struct MultiGroupIndex {
    Matrix index;                                 // n x 1, NaN where any variable is missing
    std::vector<std::string> labels;              // each group's names joined by the separator
    std::vector<std::vector<std::string>> names;  // each group's name in every variable
};
// mgrp2idx: groups of one or several grouping variables taken together. A
// list whose items are all texts is one variable; another list holds one
// variable per item. Groups of several variables are the distinct
// combinations, in ascending order of their group numbers; an empty group
// value puts all `rows` rows in one group "1". Every variable must have
// `rows` values.
MultiGroupIndex mgrp2idx(const Value& group, Index rows, const std::string& separator = "\n");

struct GroupStatistics {
    Matrix means;   // groups x columns
    Matrix sem;     // standard errors of the means: standard deviation (n - 1) / sqrt(count)
    Matrix counts;  // rows of each group, repeated for every column
    std::vector<std::string> names;
};
// grpstats without a plot: rows of x grouped by `group` (mgrp2idx); a row
// vector x is one column; rows whose group is missing are left out.
GroupStatistics grpstats(const Matrix& x, const Value& group);

// Conversions between lists of texts and text vectors (throw for a list item
// that is not a text).
std::vector<std::string> texts_of(const List& l);
List list_of(const std::vector<std::string>& texts);

}  // namespace rt
