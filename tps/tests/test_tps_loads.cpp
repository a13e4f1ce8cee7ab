// The TPS load of a path, and the writers by name and into an open file.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/tests/test_support.hpp"
#include "runtime/calls.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "tps/register_routines.hpp"
#include "tps/tps_loads.hpp"
#include "tps/tps_reader.hpp"
#include "tps/tps_writers.hpp"

namespace {

using core_test::near;
using core_test::row;
using core_test::rows;
using core_test::TempFolder;

// Fixture for loading a known path directly: no dialog or front end is involved, only the console
// capture and the catalogue.
class TpsLoads : public ::testing::Test {
protected:
    void SetUp() override {
        rt::console().start_capture();
        tps::register_routines(catalogue_);
    }
    void TearDown() override { rt::console().stop_capture(); }
    rt::List call(const std::string& name, int nargout, const rt::List& args) {
        return rt::call_entry(catalogue_.pick(name), nargout, args);
    }
    // Taken when the fixture is built, before any test code runs, so later checks can show that
    // loading by path leaves the current folder alone.
    const std::filesystem::path start_ = std::filesystem::current_path();
    rt::Catalogue catalogue_;
    TempFolder dir_;
};

TEST_F(TpsLoads, PlainAndScaledFilesWithSizesAndTheFolderKept) {
    const std::filesystem::path three = dir_.write("three.tps", "LM=3 a\n0 0\n3 0\n0 4\nLM=3 b\n0 0\n6 0\n0 8\n");
    // Scaling::none with sizes on: the rows and sizes match the dialog test, and load.path keeps
    // the full path given.
    const tps::TpsLoad load = tps::load_tps(three, "three.tps", tps::Scaling::none, true);
    const double s = std::sqrt(50.0 / 3.0);
    EXPECT_TRUE(load.opened);
    EXPECT_TRUE(near(load.y, rows({{0, 0, 3, 0, 0, 4, s}, {0, 0, 6, 0, 0, 8, 2 * s}}), 1e-12));
    EXPECT_EQ(load.fname, "three.tps");
    EXPECT_EQ(load.path, three);
    EXPECT_EQ(load.namelist, (std::vector<std::string>{" a\n", " b\n"}));

    const std::filesystem::path scaled = dir_.write("scaled.tps", "LM=3\n0 0\n3 0\n0 4\nSCALE=2\n");
    EXPECT_TRUE(near(tps::load_tps(scaled, "scaled.tps", tps::Scaling::per_record, true).y,
                     row({0, 0, 6, 0, 0, 8, 2 * std::sqrt(50.0 / 3.0)}), 1e-12));
    // Without scaling the SCALE=2 line is passed over, and without sizes there are only the 6
    // coordinate columns.
    EXPECT_TRUE(near(tps::load_tps(scaled, "scaled.tps", tps::Scaling::none, false).y, row({0, 0, 3, 0, 0, 4}), 0));
    // Unlike the dialog routine, load_tps never changes folder, and a successful load prints
    // nothing.
    EXPECT_EQ(std::filesystem::current_path(), start_);
    EXPECT_EQ(rt::console().take_captured(), "");
}

TEST_F(TpsLoads, FileThatCannotBeOpenedSaysSoAndARefusalThrows) {
    const tps::TpsLoad load = tps::load_tps(dir_.path() / "gone.tps", "gone.tps", tps::Scaling::none, false);
    EXPECT_FALSE(load.opened);
    EXPECT_EQ(load.fname, "gone.tps");
    // A file that cannot be opened yields an empty matrix rather than a throw. A malformed file,
    // by contrast, throws Refusal.
    EXPECT_EQ(load.y.size(), 0);
    EXPECT_EQ(rt::console().take_captured(), "Error on file open");
    EXPECT_THROW(tps::load_tps(dir_.write("bad.tps", "LM=2\n1 2 3\n"), "bad.tps", tps::Scaling::none, false),
                 tps::Refusal);
}

TEST_F(TpsLoads, EveryWriterByNameWithItsCounts) {
    struct Row {
        const char* name;
        int nin, nout;
    };
    // In this build only the two writers are expected by name; the size check pins the catalogue
    // to exactly these.
    const Row table[] = {{"maketps", 2, 1}, {"maketps2", 3, 1}};
    EXPECT_EQ(catalogue_.names().size(), std::size(table));
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        const rt::FunctionEntry* e = catalogue_.find(r.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->nin, r.nin);
        EXPECT_EQ(e->nout, r.nout);
    }
}

TEST_F(TpsLoads, WritersByName) {
    const std::string path = (dir_.path() / "w.tps").string();
    EXPECT_TRUE(near(call("maketps", 1, {rt::Value(path), rt::Value(row({1, 2, 9}))})[0].matrix(), row({1}), 0));
    EXPECT_TRUE(
        near(call("maketps2", 1, {rt::Value(path), rt::Value(row({1, 2, 9})), rt::Value(rt::List{})})[0].matrix(),
             row({1}), 0));
    const std::string bad = (dir_.path() / "no" / "w.tps").string();
    try {
        call("maketps", 1, {rt::Value(bad), rt::Value(row({1, 2, 9}))});
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.text(), "Cannot open the file " + bad + " for writing (its folder does not exist).");
    }
}

// Into a file opened in the writer's mode, the bytes of the by-path writer.
TEST_F(TpsLoads, WritersIntoAnOpenFileWriteWhatTheirPathFormsWrite) {
    const rt::Matrix x = rows({{1, 2, 3, 4, 9}, {0.5, 0, 1, 1, 7}});
    struct Case {
        const char* mode;
        void (*into)(rt::FileWriter&, const rt::Matrix&);
        void (*by_path)(const std::filesystem::path&, const rt::Matrix&);
    };
    // Pairs each open-file writer with its mode and the by-path writer whose bytes it must
    // reproduce.
    const Case cases[] = {{tps::reference_mode, &tps::write_reference, &tps::maketps},
                          {tps::sample_mode, &tps::write_sample, &tps::maketps2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        c.by_path(dir_.path() / "by_path.tps", x);
        // The file is opened with the case's own mode, and it is read only after commit.
        rt::FileWriter f = rt::FileWriter::open(dir_.path() / "open.tps", c.mode);
        c.into(f, x);
        f.commit();
        EXPECT_EQ(rt_test::read_file(dir_.path() / "open.tps"), rt_test::read_file(dir_.path() / "by_path.tps"));
    }
    // After the loop, open.tps holds the sample-mode bytes: per record a padded "lm= 2" line,
    // coordinates to six decimals, "curves=0", and a final blank line, all ending in CR LF. The 9
    // and 7 appear nowhere.
    EXPECT_EQ(rt_test::read_file(dir_.path() / "open.tps"),
              "lm= 2      \r\n1.000000 2.000000  \r\n3.000000 4.000000  \r\ncurves=0 \r\n"
              "lm= 2      \r\n0.500000 0.000000  \r\n1.000000 1.000000  \r\ncurves=0 \r\n  \r\n");
}

}  // namespace
