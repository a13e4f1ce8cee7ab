#pragma once
// Runtime errors: every failure of the array runtime is an exception carrying
// the runtime's own text, never undefined behaviour.
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace rt {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
    const std::string text() const { return what(); }
};

// Memory ran out in work that can be said in words: what it was doing
// ("load n50k.txt", "compute Goodall's F"; empty: the action's own words)
// and, where known, how much memory it needs. A std::bad_alloc, so that every trap of running out of memory
// takes it; the innermost words win (whoever names the work lets an
// OutOfMemory from below pass).
class OutOfMemory : public std::bad_alloc {
public:
    explicit OutOfMemory(std::string doing, double bytes = 0) : doing_(std::move(doing)), bytes_(bytes) {}
    // Words that live as long as the program (a literal): naming the work
    // allocates nothing, so it is named even when the words could not be
    // copied.
    explicit OutOfMemory(const char* fixed_doing, double bytes = 0) noexcept : fixed_(fixed_doing), bytes_(bytes) {}
    const char* what() const noexcept override { return "Out of memory."; }
    std::string doing() const { return fixed_ ? std::string(fixed_) : doing_; }
    double bytes() const { return bytes_; }  // 0: not known

private:
    std::string doing_;
    const char* fixed_ = nullptr;
    double bytes_;
};

// Runs `work`, whose running out of memory is reported in these words
// ("load n50k.txt", "save the picture as EPS"; words given as a C string
// must live as long as the program, as a literal does) and with the memory
// it needs where the caller knows it (`bytes`, 0 when not): an OutOfMemory
// from inside, which says more, passes as it is.
template <class Words, class Work>
decltype(auto) doing(const Words& what, Work&& work, double bytes = 0) {
    try {
        return work();
    } catch (const OutOfMemory&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(what, bytes);
    }
}

// The words of reading a file in, by the bare name the user chose it by:
// "load n50k.txt".
inline std::string load_words(const std::string& name) { return "load " + name; }

// The catalogue of the runtime's texts (defined in error.cpp).
namespace errors {
// An index past the end of a matrix: "Index exceeds matrix dimensions."
[[noreturn]] void index_out_of_range();
// A zero, negative or non-whole index.
[[noreturn]] void bad_index();
// Operands of mismatched sizes: "Matrix dimensions must agree."
[[noreturn]] void size_mismatch();
// Inner dimensions of a product: "Inner matrix dimensions must agree."
[[noreturn]] void inner_size_mismatch();
// A variable or output used before it was assigned.
[[noreturn]] void unassigned(const std::string& name);
// Rows of unequal width in a matrix built from rows.
[[noreturn]] void unequal_rows();
// A value of another kind than the one needed (a text where a number is
// needed, a list where a text is needed, ...). `expected` names the kind.
[[noreturn]] void wrong_kind(const std::string& expected);
// A matrix argument where a single number is needed.
[[noreturn]] void not_scalar();
// A square matrix is needed.
[[noreturn]] void not_square();
// What a user reads when memory ran out: "There is not enough memory to
// load n50k.txt." and, with the memory it needs known, " It needs about
// 1.2 GB.".
std::string not_enough_memory(const std::string& doing, double bytes = 0);
// The same for what a trap caught: the words and the need of an
// OutOfMemory, with `doing` (the trap's own words for the work it ran)
// where it has no words.
std::string not_enough_memory(const std::exception& caught, const std::string& doing);
// The words of work that did not name itself.
inline const char* const unnamed_work = "finish this action";
}  // namespace errors

}  // namespace rt
