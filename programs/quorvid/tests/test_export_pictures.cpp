// The exports of a view of the example fish draw the pictures kept in
// tests/data/pictures: the clipboard's and the TIFF image's pixel for pixel,
// the EPS file as ghostscript draws it.
#include "graphics/dispatch.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "programs/quorvid/tests/quorvid_fixture.hpp"

namespace {

using QuorvidExportPictures = QuorvidTest;
using picture_checks::kept_picture;

TEST_F(QuorvidExportPictures, TheProcrustesViewOfTheExampleFish) {
    act_with_file("LoadTPS", (examples_folder() / "fish.tps").string());
    tick(tags::NumberButton, 1);
    act("ShowProcrustes");
    ASSERT_EQ(rt::run_callback(kit::find(tags::CopyImageItem)), rt::DispatchResult::Ran);
    picture_checks::expect_as_kept(picture_checks::png_pixels(fe().clipboard_png()), kept_picture("quorvid_copy.png"));
    fe().queue_file((work_ / "view").string());
    ASSERT_EQ(rt::run_callback(kit::find(tags::SaveEPSItem)), rt::DispatchResult::Ran);
    picture_checks::expect_eps_as_kept(work_ / "view.eps", kept_picture("quorvid_view.eps"));
    fe().queue_file((work_ / "image").string());
    act("SaveImage");
    picture_checks::expect_as_kept(picture_checks::tiff_pixels((work_ / "image.tif").string()),
                                   kept_picture("quorvid_image.png"));
}

}  // namespace
