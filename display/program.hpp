#pragma once
// The five programs of the suite. Figure tools that behave differently in some
// programs take the program whose function table binds them as their policy.
#include <string_view>

namespace display {

enum class Program { Dorvane, Pallumet, Teskin, Quorvid, Selvast };

std::string_view program_name(Program p);

}  // namespace display
