// The exports of the window's picture into a file (the EPS figure tool and
// a TIFF export), through the save route: the name and its extension, the
// folder, Cancel, and refusals in the saves' words.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "display/showshape.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "kit_fixture.hpp"
#include "programs/common/picture_exports.hpp"
#include "runtime/calls.hpp"
#include "runtime/tests/test_support.hpp"

namespace kittest {
namespace {

class PictureExports : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        start();
        display::showshape(rt::Matrix{{0, 0, 10, 2, 5, -2, 1}}, "ro");
        folder_ = work_ / "pictures";
        std::filesystem::create_directories(folder_);
        view_ = picture_checks::window_view(rt::gcf(), rt::gca());
    }
    void expect_view_kept() const { EXPECT_EQ(picture_checks::window_view(rt::gcf(), rt::gca()), view_); }
    static bool tiff() {
        return kit::export_picture("-dtif", "Save the image", {.mode = "w", .extension = ".tif"}, {},
                                   {.change_folder = false});
    }

    std::filesystem::path folder_;
    std::vector<std::string> view_;
};

// A name typed without an EPS extension gets the ".eps" the dialog asks
// for; the folder chosen becomes the current one.
TEST_F(PictureExports, EpsFileNamedAsTypedWithItsExtension) {
    std::vector<std::pair<std::string, std::string>> cases = {
        {"shape", "shape.eps"}, {"shape.EPS", "shape.EPS"}, {"fish.v2", "fish.v2.eps"}};
    // Names that the extension brings to 248 to 255 bytes, the longest the
    // file system takes.
    for (std::size_t typed = 244; typed <= 251; ++typed)
        cases.emplace_back(std::string(typed, 'f'), std::string(typed, 'f') + ".eps");
    for (const auto& [typed, written] : cases) {
        SCOPED_TRACE(typed.size());
        fe().queue_file((folder_ / typed).string());
        kit::CopyImageEPS();
        EXPECT_EQ(file_bytes(folder_ / written).substr(0, 10), "%!PS-Adobe");
        expect_view_kept();
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "shape"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "fish.v2"));
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder_));
    EXPECT_EQ(rt_test::other_files(folder_, {}).size(), 11u) << "nothing else beside them";
    ASSERT_EQ(dialogs(), 11u);
    EXPECT_EQ(fe().shown()[0].kind, "uiputfile");
    EXPECT_EQ(fe().shown()[0].title, "Enter File Name for EPS file (end with .EPS)");
    EXPECT_EQ(fe().shown()[0].text, "*.*");
    EXPECT_EQ(fe().shown()[0].put_kind, rt::PutFileKind::replace);
}

// Cancel, a file that cannot be opened and one cut short by the file-size
// limit: the window, the folder and the old file as they were, the
// refusals in the saves' words.
TEST_F(PictureExports, EpsAndTiffRefuseInTheSavesWordsAndChangeNothing) {
    struct Export {
        const char* what;
        std::function<void()> run;
        const char* extension;
    };
    const Export exports[] = {{"EPS", [] { kit::CopyImageEPS(); }, ".eps"}, {"TIFF", [] { tiff(); }, ".tif"}};
    for (const Export& e : exports) {
        SCOPED_TRACE(e.what);
        fe().clear_shown();
        fe().queue_cancel();
        e.run();
        EXPECT_EQ(dialogs(), 1u);
        EXPECT_EQ(rt::pwd(), work_);
        expect_view_kept();
        EXPECT_EQ(rt_test::other_files(folder_, {}), std::vector<std::string>{});

        const std::filesystem::path bad = folder_ / "no such folder" / (std::string("shape") + e.extension);
        fe().queue_file(bad.string());
        e.run();
        EXPECT_EQ(last_dialog().kind, "msgbox");
        EXPECT_EQ(last_dialog().title, "");
        EXPECT_EQ(last_dialog().text,
                  "The file " + bad.string() + " could not be opened for writing (its folder does not exist)");
        EXPECT_EQ(rt::pwd(), work_);
        expect_view_kept();

        const std::filesystem::path kept = folder_ / (std::string("kept") + e.extension);
        std::ofstream(kept, std::ios::binary) << "an older picture";
        expect_full_disk_keeps(kept, 1024,
                               "The file " + kept.string() +
                                   " could not be written (the file is larger than this system allows), so nothing "
                                   "was saved and any earlier file of that name is unchanged",
                               e.run);
        EXPECT_EQ(last_dialog().title, "");
        EXPECT_EQ(rt::pwd(), work_);
        expect_view_kept();
        std::filesystem::remove(kept);
    }
}

// The kit binds the EPS export under its name, with the program's policy.
TEST_F(PictureExports, TheEpsExportByName) {
    EXPECT_TRUE(kit::is_export_tool("CopyImageEPS"));
    EXPECT_FALSE(kit::is_export_tool("CopyBigImage"));
    const rt::FunctionEntry e = kit::export_tool_entry("CopyImageEPS", {});
    EXPECT_EQ(e.nin, 1);
    EXPECT_EQ(e.nout, 0);
    fe().queue_file((folder_ / "named").string());
    rt::call_entry(e, 0, {rt::Value(1.0)});
    EXPECT_EQ(file_bytes(folder_ / "named.eps").substr(0, 10), "%!PS-Adobe");
    EXPECT_THROW(kit::export_tool_entry("CopyBigImage", {}), std::logic_error);
}

}  // namespace
}  // namespace kittest
