#include "display/refanglesetup.hpp"

#include <cmath>
#include <optional>

#include "core/landmark_files.hpp"
#include "display/window_tags.hpp"
#include "graphics/figures.hpp"
#include "graphics/properties.hpp"
#include "runtime/console.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/text.hpp"

namespace display {

namespace {

const char* const kSettingsFile = "refanglefile.txt";

// The first number of the settings file; 0 when the file is missing, empty,
// unreadable (too big for the memory included) or its first value is not a
// finite number.
double preset_angle() {
    std::optional<rt::Matrix> m;
    try {
        m = core::read_number_file(rt::pwd() / kSettingsFile);
    } catch (const rt::Error&) {
        return 0;
    } catch (const rt::OutOfMemory&) {
        return 0;
    }
    if (!m || m->size() == 0 || !std::isfinite((*m)(0, 0))) return 0;
    return (*m)(0, 0);
}

}  // namespace

rt::Value RefAngleSetup(const rt::Value& /*x*/) {
    const rt::Handle box = rt::find_tag(tags::RefAngleBox);
    if (box == 0) return rt::Value();
    rt::console().echo([&] { return "h = " + rt::num2str(box) + "\n"; });
    const std::string text = rt::get_text(box, "String");
    if (text.empty() || text[0] != 'a') {
        rt::console().echo([&] { return "y = " + text + "\n"; });
        rt::set(box, "String", text);
        return rt::Value(text);
    }
    rt::console().echo([] { return std::string(kSettingsFile) + "\n" + kSettingsFile + "\n"; });
    const double angle = preset_angle();
    const std::string shown = rt::num2str(angle);
    rt::console().echo([&] { return "y = " + shown + "\n"; });
    rt::console().echo([&] { return "String = " + shown + "\n"; });
    rt::set(box, "String", shown);
    return rt::Value(angle);
}

}  // namespace display
