// The exports of the example sample's score plot, in its groups' colours and
// symbols, draw the pictures kept in tests/data/pictures: the clipboard's
// pixel for pixel, the EPS file as ghostscript draws it.
#include "graphics/dispatch.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "programs/dorvane/tests/dorvane_fixture.hpp"

namespace {

using DorvaneExportPictures = DorvaneTest;
using picture_checks::kept_picture;

TEST_F(DorvaneExportPictures, TheScorePlotOfTheExampleSample) {
    act_with_file("LoadData", (examples_folder() / "landmarks.txt").string());
    act_with_file("LoadGroupList", (examples_folder() / "groups.txt").string());
    act("ShowPCAAxis");
    ASSERT_EQ(rt::run_callback(kit::find(tags::CopyImageItem)), rt::DispatchResult::Ran);
    picture_checks::expect_as_kept(picture_checks::png_pixels(fe().clipboard_png()), kept_picture("dorvane_copy.png"));
    fe().queue_file((work_ / "scores").string());
    ASSERT_EQ(rt::run_callback(kit::find(tags::SaveEPSItem)), rt::DispatchResult::Ran);
    picture_checks::expect_eps_as_kept(work_ / "scores.eps", kept_picture("dorvane_scores.eps"));
}

}  // namespace
