#include "gui/window_placement.hpp"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace gui {

namespace {

std::int64_t area(const QRect& r) { return r.isEmpty() ? 0 : std::int64_t(r.width()) * r.height(); }

// The places along one axis worth trying: flush with either end of the free
// span, and just before or after every rectangle to keep clear or window.
// What a place covers changes linearly between them and is least at one.
std::vector<int> stops(int low, int high, int length, const std::vector<std::pair<int, int>>& spans) {
    std::vector<int> out{low, high - length + 1};
    for (const auto& [first, last] : spans) {
        out.push_back(first - length);
        out.push_back(last + 1);
    }
    const int least = low, most = std::max(low, high - length + 1);
    for (int& v : out) v = std::clamp(v, least, most);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

QPoint place_window(QSize frame, const QRect& free, const std::vector<KeepClear>& keep_clear,
                    const std::vector<QRect>& open) {
    std::vector<std::pair<int, int>> xs, ys;
    for (const KeepClear& k : keep_clear) {
        xs.emplace_back(k.rect.left(), k.rect.right());
        ys.emplace_back(k.rect.top(), k.rect.bottom());
    }
    for (const QRect& r : open) {
        xs.emplace_back(r.left(), r.right());
        ys.emplace_back(r.top(), r.bottom());
    }
    QPoint best = free.topLeft();
    std::tuple<std::int64_t, std::int64_t, int, int> best_cost{-1, 0, 0, 0};
    for (const int y : stops(free.top(), free.bottom(), frame.height(), ys))
        for (const int x : stops(free.left(), free.right(), frame.width(), xs)) {
            const QRect at(QPoint(x, y), frame);
            std::int64_t covered = 0, over = 0;
            for (const KeepClear& k : keep_clear) covered += k.weight * area(at & k.rect);
            for (const QRect& r : open) over += area(at & r);
            const std::tuple<std::int64_t, std::int64_t, int, int> cost{covered, over, y, x};
            if (std::get<0>(best_cost) < 0 || cost < best_cost) {
                best_cost = cost;
                best = at.topLeft();
            }
        }
    return best;
}

}  // namespace gui
