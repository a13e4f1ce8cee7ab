#include "tps/register_routines.hpp"

#include <optional>
#include <string>
#include <tuple>

#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "tps/tps_dialogs.hpp"
#include "tps/tps_writers.hpp"

namespace tps {

namespace {

using rt::Matrix;
using rt::Value;

// cs appends the size column only when it is the number 1.
bool is_one(const std::optional<Value>& cs) {
    return cs && cs->is_numeric() && cs->matrix().size() == 1 && cs->matrix()(0) == 1;
}

// After Cancel y and namelist have no value and fname is 0; after a failed
// open only fname has one.
std::tuple<Value, Value, Value> reader_outputs(const std::optional<TpsLoad>& load) {
    if (!load) return {Value(), Value(0.0), Value()};
    if (!load->opened) return {Value(), Value(load->fname), Value()};
    rt::List labels(load->namelist.begin(), load->namelist.end());
    return {Value(load->y), Value(load->fname), Value(labels)};
}

// 1 once `write` has written the file named fname.
template <class Write>
double written(const std::string& fname, Write&& write) {
    try {
        write();
    } catch (const rt::OpenRefused& refused) {
        throw rt::Error("Cannot open the file " + fname + " for writing (" + refused.reason() + ").");
    }
    return 1;
}

}  // namespace

void register_routines(rt::Catalogue& c) {
    c.add(rt::make_entry("gettpsfile2", 1, 3,
                         [](std::optional<Value> cs) { return reader_outputs(gettpsfile2(is_one(cs))); }, {"cs"}));
    c.add(rt::make_entry("gettpsfilescale", 1, 3,
                         [](std::optional<Value> cs) { return reader_outputs(gettpsfilescale(is_one(cs))); }, {"cs"}));
    c.add(rt::make_entry(
        "maketps", 2, 1,
        [](const std::string& fname, const Matrix& x) { return written(fname, [&] { maketps(fname, x); }); },
        {"fname", "x"}));
    // The labels are accepted and not written.
    c.add(rt::make_entry("maketps2", 3, 1,
                         [](const std::string& fname, const Matrix& x, std::optional<Value>) {
                             return written(fname, [&] { maketps2(fname, x); });
                         },
                         {"fname", "x", "labels"}));
}

}  // namespace tps
