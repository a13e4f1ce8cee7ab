#pragma once
// Resampling: rows drawn with replacement from the program's random stream,
// and loops of replicates on every core with the draws of one thread.
#include <functional>
#include <string>

#include "runtime/matrix.hpp"
#include "runtime/random.hpp"

namespace stats {

// A 1 x l row of elements of x drawn with replacement, l = length(x) (the
// number of elements of a vector; the longer side of a matrix, whose elements
// are then numbered in column order): element i is x(ceil(l u_i)) for the
// i-th uniform draw u_i of the program's random stream. Consumes l draws.
// Reference: Efron & Tibshirani 1993 (resampling with replacement).
rt::Matrix getboot(const rt::Matrix& x);

namespace detail {
// Row number ceil(l u) for a uniform draw u, checked to lie in 1..l (draws come
// from the stream, which tests may script).
rt::Index draw_row_number(rt::Index l, double u);

// A replicate count passed by a caller: floor of a finite number of at least 1.
// A count far beyond any memory is std::bad_alloc, as its allocation would be.
rt::Index replicate_count(double nboots);
}  // namespace detail

// Loops of replicates (bootstrap, Monte-Carlo) on every core, with the random
// draws of one thread: replicate i takes the uniform draws [i d, (i + 1) d)
// of the program's stream, counted from where the stream stood when the loop
// started, whatever thread computes it. So every result is the same for any
// number of cores, and the same as a loop that draws replicate by replicate.

// A block of replicates [begin, end) and the stream at the first draw of
// replicate begin, for the block's own use.
using ReplicateBlock = std::function<void(rt::Index begin, rt::Index end, rt::RandomStream& draws)>;

// Runs body on blocks of `grain` of the `count` replicates, each taking
// draws_per_replicate uniform draws (a normal draw takes two), through
// rt::parallel_for_reporting with the status words `what`. A body writes
// only its own replicates' results and touches no graphics or console.
// When every block has run, the program's stream stands after the last
// draw, as one thread would have left it. When the loop does not end (the
// user stopped it: rt::WorkStopped, or a body failed), the stream is put
// back where it was and the exception passes on.
void run_replicates(const std::string& what, rt::Index count, rt::Index draws_per_replicate, rt::Index grain,
                    const ReplicateBlock& body);

// Replicates per block for replicates that each work through about `values`
// numbers: enough that a block's room and stream are made seldom, few enough
// to share the loop among the cores and report its progress.
rt::Index replicate_grain(rt::Index values);

}  // namespace stats
