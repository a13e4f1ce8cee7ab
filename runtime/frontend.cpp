#include "runtime/frontend.hpp"

#include "runtime/scripted_frontend.hpp"

namespace rt {

namespace {
// Never destroyed: a window system's front end must not outlive its
// application object at process end.
std::unique_ptr<FrontEnd>& slot() {
    static auto* fe = new std::unique_ptr<FrontEnd>(std::make_unique<ScriptedFrontEnd>());
    return *fe;
}
}  // namespace

FrontEnd& frontend() { return *slot(); }

std::unique_ptr<FrontEnd> set_frontend(std::unique_ptr<FrontEnd> fe) {
    if (!fe) fe = std::make_unique<ScriptedFrontEnd>();
    std::swap(fe, slot());
    return fe;
}

ScopedPrompt::ScopedPrompt(const std::string& text) { frontend().prompt(text); }

ScopedPrompt::~ScopedPrompt() {
    try {
        frontend().prompt({});
    } catch (...) {
        // A front end that fails to clear its prompt keeps it until the
        // action ends.
    }
}

void ScopedPrompt::say(const std::string& text) { frontend().prompt(text); }

}  // namespace rt
