#include "stats/resampling.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/error.hpp"
#include "runtime/long_work.hpp"
#include "runtime/random.hpp"

namespace stats {

namespace detail {
rt::Index draw_row_number(rt::Index l, double u) { return rt::checked_index(std::ceil(static_cast<double>(l) * u), l); }

rt::Index replicate_count(double nboots) {
    if (!std::isfinite(nboots) || nboots < 1) rt::errors::bad_index();
    // Far past any memory, and past what an index can hold: refused as the
    // allocation of the list would be, before the conversion.
    if (nboots > 0x1p40) throw std::bad_alloc();
    return static_cast<rt::Index>(std::floor(nboots));
}
}  // namespace detail

rt::Matrix getboot(const rt::Matrix& x) {
    // length: the longer side (the number of elements of a vector); elements
    // are taken in column order.
    const rt::Index l = x.size() == 0 ? 0 : std::max(x.rows(), x.cols());
    rt::Matrix y = rt::Matrix::Zero(1, l);
    rt::RandomStream& stream = rt::random_stream();
    for (rt::Index i = 0; i < l; ++i) {
        const rt::Index j = detail::draw_row_number(l, stream.rand());
        y(0, i) = x.data()[j - 1];
    }
    return y;
}

namespace {

// Hands each block a copy of the program's stream at the block's first draw.
// The program's stream moves on block by block in block order, under a lock:
// a block that asks before an earlier one moves it past that one too,
// keeping a copy at the earlier block's start for when it asks. Only the
// engine's steps are taken twice (here and in the block); the blocks' own
// draws run on their threads.
class BlockStreams {
public:
    BlockStreams(rt::RandomStream& stream, rt::Index count, rt::Index draws, rt::Index grain)
        : stream_(stream), count_(count), draws_(draws), grain_(grain) {}

    // The stream at the first draw of the block that starts at replicate
    // `begin`, asked once for each block. When it throws (no memory for a
    // copy), nothing has changed.
    rt::RandomStream at(rt::Index begin) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (begin < next_) {
            const auto it = waiting_.find(begin);
            // Not a block's start, or asked for twice.
            if (it == waiting_.end()) rt::errors::index_out_of_range();
            rt::RandomStream s = std::move(it->second);
            waiting_.erase(it);
            return s;
        }
        const rt::Index first_kept = next_;
        try {
            for (; next_ < begin; pass_block()) waiting_.emplace(next_, stream_);
            rt::RandomStream s = stream_;
            pass_block();
            return s;
        } catch (...) {
            // Back to where the call found it: the copies kept by this call
            // are the last ones, the first of them at the stream's old place.
            if (next_ != first_kept) {
                const auto first = waiting_.find(first_kept);
                stream_ = std::move(first->second);
                waiting_.erase(first, waiting_.end());
                next_ = first_kept;
            }
            throw;
        }
    }

private:
    // Moves the program's stream past the block starting at next_.
    void pass_block() {
        const rt::Index end = std::min(count_, next_ + grain_);
        for (rt::Index d = (end - next_) * draws_; d > 0; --d) stream_.rand();
        next_ = end;
    }

    std::mutex mutex_;
    rt::RandomStream& stream_;
    const rt::Index count_, draws_, grain_;
    rt::Index next_ = 0;  // the first replicate the program's stream has not passed
    std::map<rt::Index, rt::RandomStream> waiting_;
};

// Putting a stream back must not fail while an error passes.
static_assert(std::is_nothrow_move_assignable_v<rt::RandomStream>);

}  // namespace

void run_replicates(const std::string& what, rt::Index count, rt::Index draws_per_replicate, rt::Index grain,
                    const ReplicateBlock& body) {
    rt::RandomStream& stream = rt::random_stream();
    rt::RandomStream before = stream;
    const rt::Index block = std::max<rt::Index>(grain, 1);
    BlockStreams streams(stream, count, draws_per_replicate, block);
    try {
        rt::parallel_for_reporting(what, count, block, [&](rt::Index begin, rt::Index end) {
            // A loop on one thread is handed all of its range at once.
            for (rt::Index first = begin; first < end; first += block) {
                rt::RandomStream draws = streams.at(first);
                body(first, std::min(end, first + block), draws);
            }
        });
    } catch (...) {
        stream = std::move(before);
        throw;
    }
}

rt::Index replicate_grain(rt::Index values) {
    return std::clamp<rt::Index>((rt::Index{1} << 20) / std::max<rt::Index>(values, 1), 1, 64);
}

}  // namespace stats
