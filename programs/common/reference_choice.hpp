#pragma once
// A reference form chosen by the user in place of the consensus form: read,
// checked against the sample and standardised, or refused in a box that says
// why.
#include <optional>
#include <string>
#include <utility>

#include "programs/common/memory_check.hpp"
#include "runtime/matrix.hpp"

namespace kit {

// The refusal of a reference form whose values cannot serve, with the rule
// it breaks (reference_form_fault).
inline const char* const reference_values_text =
    "The reference file cannot be used: %s, Reverting to consensus reference";

struct ChosenReference {
    rt::Matrix form;          // one configuration row, as read
    rt::Matrix standard;      // core::refstandardize(form)
    std::string loaded_text;  // "Successfully loaded reference file NAME with K landmarks"
};

struct ReferenceChoice {
    bool chosen = false;                       // false after Cancel: nothing said, nothing to change
    std::string fn = {};                       // the bare name of the file chosen
    std::optional<ChosenReference> reference;  // nullopt when refused: a "Reference Error" box said why
};

// Asks for a reference file for a sample of `width` columns and reads it as
// the other loads do. A form of another width, of several rows, with values
// that are not numbers, without size or with two landmarks at one point is
// refused, and the program reverts to the consensus reference. With
// `echo_form` the form read goes to the console's echo channel first.
ReferenceChoice choose_reference(rt::Index width, bool echo_form = false);

// LoadReference's common part for a program whose state holds the sample
// DATA and the reference in force in its part `sample`, and the
// referencetype (1: a chosen form, 0: the consensus) in its part `settings`:
// the chosen form shown by `show` and then put in force, or after a refusal
// the consensus again. Returns the form put in force; nothing after Cancel
// (then nothing changes) or a refusal.
template <class State, class Show>
std::optional<ChosenReference> put_reference_in_force(State& s, bool echo_form, Show&& show) {
    ReferenceChoice choice = choose_reference(s.sample.DATA.cols(), echo_form);
    if (!choice.chosen) return std::nullopt;
    return doing(load_words(choice.fn), [&] {
        rt::Matrix referencetype = rt::scalar(choice.reference ? 1 : 0);
        rt::Matrix reference = choice.reference ? choice.reference->standard : rt::Matrix();
        // Shown first and stored last, by moves that cannot fail: memory
        // running out in the drawing leaves the reference in force as it was.
        if (choice.reference) show(*choice.reference);
        s.settings.referencetype = std::move(referencetype);
        if (choice.reference) s.sample.reference = std::move(reference);
        return std::move(choice.reference);
    });
}

}  // namespace kit
