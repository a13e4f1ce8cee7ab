// The exports of a view of the example fish draw the pictures kept in
// tests/data/pictures: the clipboard's and the TIFF image's pixel for pixel,
// the EPS file as ghostscript draws it.
#include "graphics/tests/picture_checks.hpp"
#include "programs/common/testing/export_checks.hpp"
#include "programs/quorvid/tests/quorvid_fixture.hpp"

namespace {

using QuorvidExportPictures = QuorvidTest;
using picture_checks::kept_picture;

TEST_F(QuorvidExportPictures, TheProcrustesViewOfTheExampleFish) {
    act_with_file("LoadTPS", (examples_folder() / "fish.tps").string());
    tick(tags::NumberButton, 1);
    act("ShowProcrustes");
    ASSERT_NO_FATAL_FAILURE(
        kit::testing::expect_copy_and_eps_as_kept(work_ / "view", "quorvid_copy.png", "quorvid_view.eps"));
    fe().queue_file((work_ / "image").string());
    act("SaveImage");
    picture_checks::expect_as_kept(picture_checks::tiff_pixels((work_ / "image.tif").string()),
                                   kept_picture("quorvid_image.png"));
}

}  // namespace
