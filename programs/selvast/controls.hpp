#pragma once
// The groups of controls whose "Enable" tells the user what may come next:
// the loads, the protocol load, the calculation and the saves, each switched
// by kit::set_enable(group, on).
#include "programs/common/tag.hpp"
#include "programs/selvast/tags.hpp"

namespace selvast::controls {

inline constexpr kit::ControlGroup load{tags::Load, tags::LoadTPS, tags::LoadTPSScale};
inline constexpr kit::ControlGroup get_pairs{tags::GetPairs};
inline constexpr kit::ControlGroup calc{tags::Calc};
inline constexpr kit::ControlGroup save{tags::Save, tags::SaveLog, tags::SaveConstrained};

}  // namespace selvast::controls
