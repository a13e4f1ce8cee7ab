// The loads' file dialogs, which the kit owns: mfload and the two TPS
// readers, called directly and by name, with the folder change each makes.
#include <filesystem>
#include <fstream>

#include "kit_fixture.hpp"
#include "programs/common/load_file.hpp"
#include "runtime/calls.hpp"
#include "runtime/error.hpp"
#include "runtime/files.hpp"
#include "runtime/tests/test_support.hpp"
#include "tps/tps_reader.hpp"

namespace kittest {
namespace {

class LoadDialogs : public KitTest {
protected:
    // A folder of its own beside the work folder, for the loads to move to.
    std::filesystem::path folder() {
        const std::filesystem::path f = work_ / "data";
        std::filesystem::create_directories(f);
        return f;
    }
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const std::filesystem::path p = folder() / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static rt::List call(const std::string& name, int nargout, const rt::List& args) {
        return rt::call_entry(rt::catalogue().pick(name), nargout, args);
    }
};

TEST_F(LoadDialogs, MfloadReadsTheChosenFileAndMovesToItsFolder) {
    // A trailing blank in the name: folder and name are joined exactly.
    fe().queue_file(write("sample ", "1 2 3 \n4 5 6 \n ").string());
    const std::optional<core::LoadedFile> f = kit::mfload();
    ASSERT_TRUE(f.has_value());
    EXPECT_TRUE(f->opened);
    EXPECT_EQ(f->fn, "sample ");
    EXPECT_EQ(f->y, (rt::Matrix{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder()));
    ASSERT_EQ(dialogs(), 1u);
    EXPECT_EQ(last_dialog().kind, "uigetfile");
    EXPECT_EQ(last_dialog().title, "Enter file to Load?");
    EXPECT_EQ(last_dialog().text, "*.*");
}

TEST_F(LoadDialogs, MfloadCancelOrAnUnreadableFileKeepsTheFolder) {
    fe().queue_cancel();
    EXPECT_FALSE(kit::mfload().has_value());
    EXPECT_EQ(rt::pwd(), work_);
    fe().queue_file(write("bad.txt", "1 2\n3\n").string());
    EXPECT_THROW(kit::mfload(), rt::Error);
    EXPECT_EQ(rt::pwd(), work_);
    // A folder chosen as the file: the error names it and says what it is.
    fe().queue_file(folder().string());
    try {
        kit::mfload();
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot read \"" + folder().string() + "\": it is a folder, not a file.");
    }
    EXPECT_EQ(rt::pwd(), work_);
}

TEST_F(LoadDialogs, MfloadOfAFileThatCannotBeOpenedGivesMinusOneAndStillMoves) {
    fe().queue_file((folder() / "gone.txt").string());
    const std::optional<core::LoadedFile> f = kit::mfload();
    ASSERT_TRUE(f.has_value());
    EXPECT_FALSE(f->opened);
    EXPECT_EQ(f->y, (rt::Matrix{{-1}}));
    EXPECT_EQ(f->fn, "gone.txt");
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder()));
}

// Each reader with its own dialog title and filter; the folder is left only
// for a file read, or one that could not be opened (which says so).
TEST_F(LoadDialogs, TpsReadersAskForTheirFileAndMoveToItsFolder) {
    const std::filesystem::path three = write("three.tps", "LM=3 a\n0 0\n3 0\n0 4\nLM=3 b\n0 0\n6 0\n0 8\n");
    fe().queue_file(three.string());
    const std::optional<tps::TpsLoad> load = kit::gettpsfile2(true);
    ASSERT_TRUE(load.has_value());
    const double s = std::sqrt(50.0 / 3.0);
    EXPECT_TRUE(rt_test::near(load->y, rt::Matrix{{0, 0, 3, 0, 0, 4, s}, {0, 0, 6, 0, 0, 8, 2 * s}}));
    EXPECT_EQ(load->fname, "three.tps");
    EXPECT_EQ(load->namelist, (std::vector<std::string>{" a\n", " b\n"}));
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder()));
    EXPECT_EQ(last_dialog().kind, "uigetfile");
    EXPECT_EQ(last_dialog().title, "Specify TPS file to load");
    EXPECT_EQ(last_dialog().text, "*.tps");

    rt::cd(work_);
    fe().queue_file(write("scaled.tps", "LM=3\n0 0\n3 0\n0 4\nSCALE=2\n").string());
    EXPECT_TRUE(rt_test::near(kit::gettpsfilescale(true)->y, rt::Matrix{{0, 0, 6, 0, 0, 8, 2 * s}}));
    EXPECT_EQ(last_dialog().title, "Specify TPS (with scale factor) file to load");
    EXPECT_EQ(last_dialog().text, "*.tps");

    rt::cd(work_);
    fe().queue_cancel();
    EXPECT_FALSE(kit::gettpsfile2(false).has_value());
    fe().queue_file(write("bad.tps", "LM=2\n1 2 3\n").string());
    EXPECT_THROW(kit::gettpsfile2(false), tps::Refusal);
    EXPECT_EQ(rt::pwd(), work_);
    EXPECT_EQ(console(), "");

    fe().queue_file((folder() / "gone.tps").string());
    const std::optional<tps::TpsLoad> gone = kit::gettpsfile2(false);
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->opened);
    EXPECT_EQ(gone->fname, "gone.tps");
    EXPECT_EQ(console(), "Error on file open");
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder()));
}

// The kit registers the three for the programs' function tables, with the
// outputs a Cancel or a failed open leaves.
TEST_F(LoadDialogs, TheLoadsByName) {
    start();
    struct Row {
        const char* name;
        int nin, nout;
    };
    for (const Row& r : {Row{"mfload", 1, 2}, Row{"gettpsfile2", 1, 3}, Row{"gettpsfilescale", 1, 3}}) {
        const rt::FunctionEntry* e = rt::catalogue().find(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->nin, r.nin) << r.name;
        EXPECT_EQ(e->nout, r.nout) << r.name;
    }
    fe().queue_cancel();
    rt::List out = call("mfload", 2, {rt::Value(1.0)});
    EXPECT_TRUE(out[0].is_none());
    EXPECT_EQ(out[1].scalar(), 0);
    fe().queue_file(write("n.txt", "1 2\n").string());
    out = call("mfload", 2, {});
    EXPECT_EQ(out[0].matrix(), (rt::Matrix{{1, 2}}));
    EXPECT_EQ(out[1].text(), "n.txt");

    const std::string file = write("one.tps", "LM=2 x\r\n1 2\r\n3 4\r\n").string();
    fe().queue_file(file);
    out = call("gettpsfile2", 3, {rt::Value(0.0)});
    EXPECT_EQ(out[0].matrix(), (rt::Matrix{{1, 2, 3, 4}}));
    EXPECT_EQ(out[1].text(), "one.tps");
    ASSERT_EQ(out[2].list().size(), 1u);
    EXPECT_EQ(out[2].list()[0].text(), " x\r\n");
    // Only the number 1 appends the size column.
    fe().queue_file(file);
    EXPECT_EQ(call("gettpsfile2", 1, {rt::Value(2.0)})[0].matrix().cols(), 4);
    fe().queue_file(file);
    EXPECT_EQ(call("gettpsfile2", 1, {rt::Value(1.0)})[0].matrix().cols(), 5);
    fe().queue_file(file);
    EXPECT_THROW(call("gettpsfilescale", 1, {rt::Value(1.0)}), tps::Refusal);
    fe().queue_cancel();
    out = call("gettpsfile2", 3, {rt::Value(1.0)});
    EXPECT_TRUE(out[0].is_none());
    EXPECT_EQ(out[1].scalar(), 0);
    EXPECT_TRUE(out[2].is_none());
    fe().queue_file((folder() / "gone.tps").string());
    out = call("gettpsfilescale", 3, {rt::Value(1.0)});
    EXPECT_TRUE(out[0].is_none());
    EXPECT_EQ(out[1].text(), "gone.tps");
    EXPECT_TRUE(out[2].is_none());
}

}  // namespace
}  // namespace kittest
