#pragma once
// File dialog filters: the runtime's pattern text ("*.txt", "*.*",
// "*.tps;*.txt") as a Qt name filter.
#include <QString>
#include <string>

namespace gui {

// "*.*" and "*" mean every file (on every platform, also names without a dot);
// patterns separated by ";" or blanks are kept; an empty filter is every file.
QString qt_name_filter(const std::string& filter);

}  // namespace gui
