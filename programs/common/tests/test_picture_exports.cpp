// The exports of the window's picture into a file (the EPS figure tool and
// a TIFF export), through the save route: the name and its extension, the
// folder, Cancel, and refusals in the saves' words, shown over the window as
// it was.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "display/showshape.hpp"
#include "graphics/render/outputs.hpp"
#include "graphics/tests/cairo_marks.hpp"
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
    // An export of `device` into the file named in its dialog, laid out by
    // `arrange`; true when written.
    static bool exported(const char* device, const rt::ExportArrangement& arrange = {}) {
        return kit::export_picture(device, "Save the picture", {.mode = "w"}, arrange, {.change_folder = false});
    }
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

// A failed export (no folder, a file that reaches the size limit while the
// picture is written) names the file, keeps the old one byte for byte, and
// shows its message over the window as it was, not in the export's layout.
TEST_F(PictureExports, AFailedExportShowsAMessageNamingTheFileOverTheWindowAsItWas) {
    const rt::Handle fig = rt::gcf(), ax = rt::gca();
    // Enough markers that the picture is far larger than the limit.
    const rt::Matrix x = rt::Matrix(Eigen::RowVectorXd::LinSpaced(3000, 0, 1));
    rt::plot(x, rt::Matrix(x.array().sin()), "ko");
    rt::set(ax, "Units", "normalized");
    const std::vector<std::string> before = picture_checks::window_view(fig, ax);
    std::vector<std::string> at_message;
    fe().on_message([&](const rt::ShownDialog&) { at_message = picture_checks::window_view(fig, ax); });
    const auto arrange = [&] {
        rt::set(fig, "Units", "characters");
        rt::set(ax, "Units", "characters");
        rt::set(ax, "Position", rt::Matrix{{12, 3, 60, 20}});
        rt::axis(ax, rt::Matrix{{-5, 5, -5, 5}});
        rt::axis(ax, "equal");
    };
    const std::filesystem::path old = folder_ / "old.eps";
    std::ofstream(old, std::ios::binary) << "old picture";
    struct Case {
        const char* why;
        std::filesystem::path path;
        rlim_t limit;
        std::string said;
    };
    const std::filesystem::path missing = folder_ / "missing_folder" / "shape.eps";
    const Case cases[] = {
        {"no such folder", missing, RLIM_INFINITY,
         "The file " + missing.string() + " could not be opened for writing (its folder does not exist)"},
        {"the file cut short", old, 16 * 1024,
         "The file " + old.string() +
             " could not be written (the file is larger than this system allows), so nothing was saved and any "
             "earlier file of that name is unchanged"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fe().clear_shown();
        at_message.clear();
        {
            const rt_test::FileSizeLimit full(c.limit);
            fe().queue_file(c.path.string());
            EXPECT_FALSE(exported("-depsc", arrange));
        }
        const auto& shown = fe().shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].kind, "uiputfile");
        EXPECT_EQ(shown[1].kind, "msgbox");
        EXPECT_EQ(shown[1].title, "");
        EXPECT_EQ(shown[1].text, c.said);
        EXPECT_EQ(at_message, before);
        EXPECT_EQ(picture_checks::window_view(fig, ax), before);
    }
    fe().on_message(nullptr);
    EXPECT_EQ(file_bytes(old), "old picture");
    EXPECT_TRUE(rt_test::other_files(folder_, {"old.eps"}).empty());
}

// A file-size limit met while Cairo draws the markers itself (the marks of
// their runs lost; its page without them is within the limit) fails the
// export as any write does, naming the file and keeping the old one.
TEST_F(PictureExports, ACairoDrawingThatCannotBeWrittenKeepsTheOldFile) {
    const Eigen::RowVectorXd t = Eigen::RowVectorXd::LinSpaced(3000, 0, 1);
    rt::plot(rt::Matrix(1 + 12 * t.array()), rt::Matrix(1.5 + t.array() * 0), "mo");
    const std::filesystem::path p = folder_ / "figure.eps";
    for (const char* device : {"-depsc", "-dsvg"}) {
        SCOPED_TRACE(device);
        std::ofstream(p, std::ios::binary) << "old picture";
        fe().clear_shown();
        {
            const rt::render::testing::CairoTextRewrite rewrite(cairo_marks::lose_every_mark);
            const rt_test::FileSizeLimit full(64 * 1024);
            fe().queue_file(p.string());
            EXPECT_FALSE(exported(device));
        }
        ASSERT_EQ(fe().shown().size(), 2u);
        EXPECT_EQ(fe().shown()[1].text, "The file " + p.string() +
                                            " could not be written (the file is larger than this system allows), so "
                                            "nothing was saved and any earlier file of that name is unchanged");
        EXPECT_EQ(file_bytes(p), "old picture");
        EXPECT_TRUE(rt_test::other_files(folder_, {"figure.eps"}).empty());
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
