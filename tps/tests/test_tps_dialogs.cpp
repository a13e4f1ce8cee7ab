// The TPS loads with their open dialog, and the four routines by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/tests/test_support.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/scripted_frontend.hpp"
#include "tps/register_routines.hpp"
#include "tps/tps_dialogs.hpp"
#include "tps/tps_reader.hpp"

namespace {

using core_test::near;
using core_test::row;
using core_test::rows;
using core_test::TempFolder;

// Fixture for the dialog-driven loaders, which take their file from a scripted front end instead
// of a real dialog; each test queues the dialog's answer before calling a loader.
class TpsLoads : public ::testing::Test {
protected:
    void SetUp() override {
        // Console output is captured from setup to teardown so tests can assert the exact text a
        // loader printed, or that it printed nothing.
        rt::console().start_capture();
        tps::register_routines(catalogue_);
    }
    void TearDown() override { rt::console().stop_capture(); }
    // Calls a routine by its registered name, the way a script would, so argument and result
    // counts pass through the catalogue entry; an unknown name is a test bug and throws
    // logic_error.
    rt::List call(const std::string& name, int nargout, const rt::List& args) {
        const rt::FunctionEntry* e = catalogue_.find(name);
        if (!e) throw std::logic_error("not registered: " + name);
        return rt::call_entry(*e, nargout, args);
    }
    core_test::ScriptedScope scope_;
    // Members initialise in declaration order, so scope_ must stay declared above fe_ and start_,
    // which both read from it.
    rt::ScriptedFrontEnd* fe_ = &scope_.frontend();
    // The folder the scripted scope starts in, kept so tests can check that a cancel or refusal
    // does not change the current folder.
    const std::filesystem::path start_ = scope_.start();
    rt::Catalogue catalogue_;
    TempFolder dir_;
};

TEST_F(TpsLoads, PlainFileWithSizesAndItsFolderMadeCurrent) {
    // Two records of three landmarks, the second being the first doubled.
    fe_->queue_file(dir_.write("three.tps", "LM=3 a\n0 0\n3 0\n0 4\nLM=3 b\n0 0\n6 0\n0 8\n").string());
    const std::optional<tps::TpsLoad> load = tps::gettpsfile2(true);
    ASSERT_TRUE(load.has_value());
    // Centroid size of (0,0),(3,0),(0,4): the centroid is (1, 4/3), and the squared distances 25/9
    // + 52/9 + 73/9 sum to 50/3. The doubled record gives 2s.
    const double s = std::sqrt(50.0 / 3.0);
    EXPECT_TRUE(near(load->y, rows({{0, 0, 3, 0, 0, 4, s}, {0, 0, 6, 0, 0, 8, 2 * s}}), 1e-12));
    EXPECT_EQ(load->fname, "three.tps");
    // Each label is the header text after the count, with its line end kept.
    EXPECT_EQ(load->namelist, (std::vector<std::string>{" a\n", " b\n"}));
    // A successful load makes the chosen file's folder the current one.
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), dir_.path()));
    ASSERT_EQ(fe_->shown().size(), 1u);
    EXPECT_EQ(fe_->shown()[0].title, "Specify TPS file to load");
    EXPECT_EQ(fe_->shown()[0].text, "*.tps");
}

TEST_F(TpsLoads, ScaleFileSizesTakenOnTheScaledRows) {
    fe_->queue_file(dir_.write("scaled.tps", "LM=3\n0 0\n3 0\n0 4\nSCALE=2\n").string());
    const std::optional<tps::TpsLoad> load = tps::gettpsfilescale(true);
    ASSERT_TRUE(load.has_value());
    EXPECT_TRUE(near(load->y, row({0, 0, 6, 0, 0, 8, 2 * std::sqrt(50.0 / 3.0)}), 1e-12));
    EXPECT_EQ(fe_->shown()[0].title, "Specify TPS (with scale factor) file to load");
}

// Neither a cancelled dialog nor a refused file moves the current folder or prints anything.
TEST_F(TpsLoads, CancelAndRefusalLeaveTheFolder) {
    fe_->queue_cancel();
    EXPECT_FALSE(tps::gettpsfile2(false).has_value());
    fe_->queue_file(dir_.write("bad.tps", "LM=2\n1 2 3\n").string());
    EXPECT_THROW(tps::gettpsfile2(false), tps::Refusal);
    EXPECT_EQ(std::filesystem::current_path(), start_);
    EXPECT_EQ(rt::console().take_captured(), "");
}

// A file that cannot be opened still yields a load, marked not opened, with a console message, and
// its folder still becomes current.
TEST_F(TpsLoads, FileThatCannotBeOpenedSaysSoAndMovesToItsFolder) {
    fe_->queue_file((dir_.path() / "gone.tps").string());
    const std::optional<tps::TpsLoad> load = tps::gettpsfile2(false);
    ASSERT_TRUE(load.has_value());
    EXPECT_FALSE(load->opened);
    EXPECT_EQ(load->fname, "gone.tps");
    EXPECT_EQ(rt::console().take_captured(), "Error on file open");
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), dir_.path()));
}

TEST_F(TpsLoads, EveryRoutineByNameWithItsCounts) {
    struct Row {
        const char* name;
        int nin, nout;
    };
    // Name, input count and output count of every routine expected in the catalogue; the size
    // check below also ensures nothing else is registered.
    const Row table[] = {{"gettpsfile2", 1, 3}, {"gettpsfilescale", 1, 3}, {"maketps", 2, 1}, {"maketps2", 3, 1}};
    EXPECT_EQ(catalogue_.names().size(), std::size(table));
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        const rt::FunctionEntry* e = catalogue_.find(r.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->nin, r.nin);
        EXPECT_EQ(e->nout, r.nout);
    }
}

TEST_F(TpsLoads, ReadersByName) {
    const std::string file = dir_.write("one.tps", "LM=2 x\r\n1 2\r\n3 4\r\n").string();
    fe_->queue_file(file);
    // With three outputs, the result is the matrix, the file name and the list of labels. Here the
    // CR LF line end stays in the label.
    rt::List out = call("gettpsfile2", 3, {rt::Value(0.0)});
    EXPECT_TRUE(near(out[0].matrix(), row({1, 2, 3, 4}), 0));
    EXPECT_EQ(out[1].text(), "one.tps");
    ASSERT_EQ(out[2].list().size(), 1u);
    EXPECT_EQ(out[2].list()[0].text(), " x\r\n");
    // Only the number 1 appends the size column.
    fe_->queue_file(file);
    // Flag 2 gives 2 landmarks × 2 coordinates = 4 columns, with no size column.
    EXPECT_EQ(call("gettpsfile2", 1, {rt::Value(2.0)})[0].matrix().cols(), 4);
    fe_->queue_file(file);
    // This file has no SCALE= line, so the scaled loader refuses it.
    EXPECT_THROW(call("gettpsfilescale", 1, {rt::Value(1.0)}), tps::Refusal);
    fe_->queue_cancel();
    // On cancel, the first output is empty and the second is the 1×1 matrix 0.
    out = call("gettpsfile2", 3, {rt::Value(1.0)});
    EXPECT_TRUE(out[0].is_none());
    EXPECT_TRUE(near(out[1].matrix(), row({0}), 0));
}

TEST_F(TpsLoads, WritersByName) {
    const std::string path = (dir_.path() / "w.tps").string();
    // Each writer returns the 1×1 matrix 1 on success.
    EXPECT_TRUE(near(call("maketps", 1, {rt::Value(path), rt::Value(row({1, 2, 9}))})[0].matrix(), row({1}), 0));
    EXPECT_TRUE(
        near(call("maketps2", 1, {rt::Value(path), rt::Value(row({1, 2, 9})), rt::Value(rt::List{})})[0].matrix(),
             row({1}), 0));
    // The folder "no" is never created, so opening for writing fails with a message that names the
    // path.
    const std::string bad = (dir_.path() / "no" / "w.tps").string();
    try {
        call("maketps", 1, {rt::Value(bad), rt::Value(row({1, 2, 9}))});
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(), "Cannot open the file " + bad + " for writing (its folder does not exist).");
    }
}

}  // namespace
