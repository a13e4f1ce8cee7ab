#include "programs/selvast/controls.hpp"

#include <vector>
#include "programs/common/window.hpp"

namespace selvast {

namespace {

const std::vector<const char*>& tags(Controls group) {
    static const std::vector<const char*> load = {"Load", "LoadTPS", "LoadTPSScale"};
    static const std::vector<const char*> get_pairs = {"GetPairs"};
    static const std::vector<const char*> calc = {"Calc"};
    static const std::vector<const char*> save = {"Save", "SaveLog", "SaveConstrained"};
    switch (group) {
        case Controls::Load:
            return load;
        case Controls::GetPairs:
            return get_pairs;
        case Controls::Calc:
            return calc;
        case Controls::Save:
            break;
    }
    return save;
}

}  // namespace

void enable(Controls group, bool on) {
    for (const char* tag : tags(group)) kit::set_enable(tag, on);
}

}  // namespace selvast
