/*
 * Sizes an export's work and reports its progress. drawing_size counts a figure's drawable items,
 * and ExportWork scales the steps its walks report onto that count for ReportedWork, guessing a
 * walk's steps until measured() supplies them.
 */
#include "graphics/render/export_work.hpp"

#include <algorithm>
#include <cmath>

#include "graphics/objects.hpp"

namespace rt::render {

std::int64_t drawing_size(Handle figure) {
    const GraphicsStore& g = graphics();
    std::int64_t size = 0;
    for (const Handle a : g.figure(figure).children) {
        if (g.type(a) != ObjectType::Axes) continue;
        for (const Handle c : g.axes(a).children) {
            const auto line = g.line_view(c);
            // A line counts its points (the shorter of x and y); any other child counts 1.
            size += line ? std::int64_t(std::min(line->x.size(), line->y.size())) : 1;
        }
    }
    return size;
}

std::string export_status(const std::string& what) { return what + " (Escape stops it)"; }

ExportWork::ExportWork(const std::string& what, std::string stopped, std::int64_t size, int passes)
    : work_(export_status(what), size, std::move(stopped)), size_(size), passes_(passes) {}

void ExportWork::measured(std::int64_t steps, int passes) {
    pass_steps_ = steps;
    passes_ = passes;
}

std::int64_t ExportWork::shown() const {
    if (size_ <= 0 || passes_ <= 0) return 0;
    // Before the measure has counted them, a walk's steps are taken to be
    // the size, and the count stays within the first walk's share.
    const double steps = double(pass_steps_ > 0 ? pass_steps_ : size_);
    const double done = pass_steps_ > 0 ? double(this->done()) : double(std::min(this->done(), size_));
    // Example: size 1000, 3 passes of 2000 measured steps and 3000 steps done give 3000 / 6000 *
    // 1000 = 500.
    return std::min<std::int64_t>(size_, std::llround(done / (steps * passes_) * double(size_)));
}

void ExportWork::check() { work_.progress(shown()); }

}  // namespace rt::render
