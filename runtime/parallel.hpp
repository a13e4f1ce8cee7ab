#pragma once
// Work spread over the processor's cores for the heavy loops of an analysis.
#include <functional>
#include "runtime/matrix.hpp"

namespace rt {

// Calls body(begin, end) for the blocks [0, grain), [grain, 2 grain), ... of
// [0, count), each block once, on worker_count() threads (the caller's
// included) while blocks are left; one thread takes them in order. The blocks depend on count and
// grain only, never on the number of threads, so a body whose results for
// an index depend only on that index gives the same results on any machine.
// A body must not touch state shared with other blocks (graphics objects,
// the console). An exception thrown by a body is rethrown in the caller
// once every thread has stopped (the first by block order when several
// throw). With one block, or grain < 1 taken as 1, it runs in the caller;
// so does a loop started from a body or while another caller's loop runs.
void parallel_for(Index count, Index grain, const std::function<void(Index, Index)>& body);

// The number of threads parallel_for runs on at most, fixed when first
// asked: thread_count(usable_processors(), SHAPES_THREADS).
int worker_count();

// The processors the calling thread may run on (its affinity mask, as
// taskset sets it), at least 1.
int usable_processors();

// The threads for `processors` usable processors, at most 16 (past that the
// loops are limited by memory, not arithmetic); `setting` (the environment
// variable SHAPES_THREADS, null when unset), when it is a whole number from 1
// to 1024, chooses the count instead. Anything else in it is ignored.
int thread_count(int processors, const char* setting);

}  // namespace rt
