#pragma once
// What Quorvid's actions read from and show in its window beyond the kit's
// helpers: radio buttons, the switched view and save controls, FileBox, the
// baseline boxes, and the drawing of a sample with one form over it.
#include <string>

#include "programs/common/baseline_boxes.hpp"
#include "programs/common/tag.hpp"
#include "programs/quorvid/sample_forms.hpp"
#include "programs/quorvid/state.hpp"
#include "programs/quorvid/tags.hpp"
#include "runtime/matrix.hpp"

namespace quorvid {

// The view and save controls, ShowRF and SaveRF among them: on once a sample
// is ready to show (EnableSave), off while a ruler file waits for its size.
inline constexpr kit::ControlGroup views_and_saves{
    tags::ShowBC,     tags::ShowSBR,     tags::ShowBCCS,       tags::ShowProcrustes, tags::ProShow,
    tags::ShowRF,     tags::SaveBC,      tags::SaveSBR,        tags::SaveBCCS,       tags::SaveProcrustes,
    tags::SavePro2,   tags::SaveRF,      tags::SaveBCRef,      tags::SaveSBRRef,     tags::SaveBCCSRef,
    tags::SaveGLSRef, tags::SaveGLSRef2, tags::SaveBCLabelled, tags::SaveImage};

// The reference radio buttons show the mean type in force.
void show_meantype(double meantype);
// The output-format radio buttons show the format in force.
void show_outformat(double outformat);
// The handles of the objects tagged `tag` on the console's debug channel.
void echo_handles(kit::Tag tag);
// What EnableSave shows: the views and saves on, the mean of all specimens
// and the X1Y1 format chosen.
void show_saves_enabled();
// What EnableSave puts in force for the sample `data` beside what
// show_saves_enabled shows: its forms sorted by size, the mean of all of
// them, X1Y1 rows. Made first; store() puts it in force by moves that cannot
// fail.
struct SavesEnabled {
    explicit SavesEnabled(const rt::Matrix& data);
    void store(State& s) noexcept;

    rt::Matrix sdata;
    rt::Matrix nmean;
};
// FileBox after a load: the title line, the file name and the two counts.
void show_file(const char* title, const std::string& name, double specimens, double landmarks);

using kit::Baseline;
// The VertButton's choice of a vertical baseline (off when there is none).
bool vertical_requested();

// The choice of mean or reference form in force.
FormChoice form_choice(const State& s);

// The axes cleared, the sample drawn with "bo" under its title, the form
// drawn over it with `form_symbol`, and the landmark numbers of the form when
// NumberButton is on.
void draw_sample(const rt::Matrix& sample, const char* title, const rt::Matrix& form, const char* form_symbol);

}  // namespace quorvid
