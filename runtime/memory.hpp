#pragma once
// Large blocks of memory: the first touch of every page of a fresh block
// costs a page fault, which on some machines costs more than the arithmetic
// done on the page. A block that is about to be filled can be asked to come
// in huge pages (2 MB), a few hundred times fewer faults.
#include <cstddef>
#include "runtime/matrix.hpp"

namespace rt {

// Asks the system to back the whole huge pages inside [data, data + bytes)
// with huge pages when they are first touched. Does nothing on systems
// without transparent huge pages, for blocks that hold no whole huge page,
// and for memory that is already in use (whose pages are present).
void prefer_huge_pages(void* data, std::size_t bytes);

// Gives the pages wholly inside [data, data + bytes) back to the system;
// they read as zeros when next touched. For blocks of objects that are all
// deleted but whose addresses stay reserved.
void give_back_pages(void* data, std::size_t bytes);

// Makes the pages of [data, data + bytes) present, written, before worker
// threads write them: page faults taken by many threads at once wait on each
// other, and one call takes them all at a fraction of the cost. Only advice:
// where it fails, the pages fault in as they are touched.
void make_present(void* data, std::size_t bytes);

// A rows x cols matrix of unset values in memory that prefers huge pages
// (from two huge pages up).
Matrix large_matrix(Index rows, Index cols);

}  // namespace rt
