/*
 * Maps each Controls group to its own list of tags and switches every tag in that list on or off
 * together.
 */
#include "programs/selvast/controls.hpp"

#include <vector>
#include "programs/common/window.hpp"
#include "programs/selvast/tags.hpp"

namespace selvast {

namespace {

// The lists are built once, on the first call, so the references returned stay valid.
const std::vector<kit::Tag>& controls_of(Controls group) {
    static const std::vector<kit::Tag> load = {tags::Load, tags::LoadTPS, tags::LoadTPSScale};
    static const std::vector<kit::Tag> get_pairs = {tags::GetPairs};
    static const std::vector<kit::Tag> calc = {tags::Calc};
    static const std::vector<kit::Tag> save = {tags::Save, tags::SaveLog, tags::SaveConstrained};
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
    // Save, and any value outside the four named groups, gets the save list.
    return save;
}

}  // namespace

void enable(Controls group, bool on) {
    for (const kit::Tag tag : controls_of(group)) kit::set_enable(tag, on);
}

}  // namespace selvast
