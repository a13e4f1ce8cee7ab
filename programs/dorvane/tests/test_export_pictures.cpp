// The exports of the example sample's score plot, in its groups' colours and
// symbols, draw the pictures kept in tests/data/pictures: the clipboard's
// pixel for pixel, the EPS file as ghostscript draws it.
#include "programs/common/testing/export_checks.hpp"
#include "programs/dorvane/tests/dorvane_fixture.hpp"

namespace {

using DorvaneExportPictures = DorvaneTest;

TEST_F(DorvaneExportPictures, TheScorePlotOfTheExampleSample) {
    act_with_file("LoadData", (examples_folder() / "landmarks.txt").string());
    act_with_file("LoadGroupList", (examples_folder() / "groups.txt").string());
    act("ShowPCAAxis");
    kit::testing::expect_copy_and_eps_as_kept(work_ / "scores", "dorvane_copy.png", "dorvane_scores.eps");
}

}  // namespace
