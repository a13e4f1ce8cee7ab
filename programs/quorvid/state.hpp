#pragma once
// Quorvid's state: the globals of its switchyard korvsw. A matrix that holds
// no value is empty.
#include <string>
#include <vector>

#include "runtime/matrix.hpp"

namespace quorvid {

struct State {
    rt::Matrix data;                   // working sample: configuration rows, cs last
    rt::Matrix rdata;                  // the file's coordinates as read
    std::vector<std::string> dlabels;  // one label per row of data
    double landmark = 0;               // landmarks of the loaded file, a ruler not counted
    double nspecimen = 0;              // rows of data
    rt::Matrix sdata;                  // data sorted by ascending cs
    double meantype = 0;               // 0 all, 1 smallest, 2 largest, 3 the user form
    rt::Matrix nmean;                  // str2num of RefNumber for the smallest and largest
    double outformat = 1;              // 1 X1Y1 rows, 0 TPS file
    rt::Matrix USERFORM;               // the user form, aligned by pcaalign
    rt::Matrix userformactive;         // 1 once a user form has passed its checks

    // A ruler file waits for Rescale: its labels, and whether rdata holds one.
    std::vector<std::string> ruler_labels;
    bool ruler_pending = false;
};

}  // namespace quorvid
