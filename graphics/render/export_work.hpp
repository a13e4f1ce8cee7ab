#pragma once
// An export's drawing as long work (runtime/long_work.hpp). The drawing walks
// the figure's scene a few times (its measure, then each writer's passes);
// what the status line counts is how far all of them have come, on the scale
// of the figure's markers and other items ("... 400,000 of 1,000,000"). The
// first report comes once the export has lasted a moment; a quick export
// tells the front end nothing.
#include <cstdint>
#include <string>

#include "graphics/render/outputs.hpp"
#include "graphics/types.hpp"
#include "runtime/long_work.hpp"

namespace rt::render {

// The markers and other items the axes of a figure hold, a line counted by
// its points: at least the steps (DrawingSteps) one walk of its drawing
// takes, less one for each line drawn as a line.
std::int64_t drawing_size(Handle figure);

// What the status line says while an export runs: `what`, and that Escape
// stops it.
std::string export_status(const std::string& what);

class ExportWork final : public DrawingProgress {
public:
    // `what` is the export in the status line's words (export_status adds
    // the rest), `stopped` what WorkStopped says when the user stops it,
    // `size` the figure's drawing_size and `passes` the walks of the scene
    // the export takes, its measure included.
    ExportWork(const std::string& what, std::string stopped, std::int64_t size, int passes);

    // The first walk, the drawing's measure, took `steps`, as will each of
    // the others; `passes` is their number now known.
    void measured(std::int64_t steps, int passes);

private:
    void check() override;
    // How far the export has come, on the scale of `size`.
    std::int64_t shown() const;

    ReportedWork work_;
    std::int64_t size_;
    int passes_;
    std::int64_t pass_steps_ = 0;
};

}  // namespace rt::render
