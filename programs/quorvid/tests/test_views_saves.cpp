// The views, the sample saves and the reference saves: what is drawn, kept and
// written, byte for byte.
#include <tiffio.h>

#include <cmath>

#include "core/baseline.hpp"
#include "core/geometry.hpp"
#include "core/landmark_files.hpp"
#include "core/procrustes.hpp"
#include "core/tests/test_support.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "programs/quorvid/registrations.hpp"
#include "programs/quorvid/sample_forms.hpp"
#include "programs/quorvid/saves.hpp"
#include "quorvid_fixture.hpp"
#include "runtime/tests/test_support.hpp"
#include "runtime/text.hpp"
#include "stats/consensus.hpp"

namespace {

using core_test::near;
using core_test::row;
using core_test::rows;

class ViewsAndSaves : public QuorvidTest {
protected:
    // A sample set directly, as a load would leave it.
    void sample(const rt::Matrix& data, std::vector<std::string> labels) {
        // These steps set the fields a load would set, without reading a file; EnableSave then
        // turns on the controls that need a sample.
        state().data = data;
        state().nspecimen = static_cast<double>(data.rows());
        state().dlabels = std::move(labels);
        act("EnableSave");
    }
    // An action through the figure module's error trap, as a control runs it.
    void trapped(const std::string& action) { rt::feval("Quorvid", 0, {rt::Value("korvsw"), rt::Value(action)}); }
    // The points of the last n line objects of the axes, one row [x y] each.
    static rt::Matrix last_points(std::size_t n) {
        // The last n children of the current axes must be line objects; only the first point of
        // each is read.
        const auto& kids = rt::graphics().object(rt::gca()).children;
        rt::Matrix p(static_cast<rt::Index>(n), 2);
        for (std::size_t i = 0; i < n; ++i) {
            const rt::LineObject& l = rt::graphics().line(kids[kids.size() - n + i]);
            p(static_cast<rt::Index>(i), 0) = l.x.at(0);
            p(static_cast<rt::Index>(i), 1) = l.y.at(0);
        }
        return p;
    }
    static rt::Matrix points_of(const rt::Matrix& form) {
        // A form row is x1 y1 x2 y2 ... size, so integer division drops the size: 9 columns give 9
        // / 2 = 4 points.
        rt::Matrix p(form.cols() / 2, 2);
        for (rt::Index j = 0; j < p.rows(); ++j) p.row(j) << form(0, 2 * j), form(0, 2 * j + 1);
        return p;
    }
    rt::Matrix read_back(const std::string& name) { return *core::read_number_file(work_ / name); }

    // Three landmarks (0,0), (1,0) and (0.5,0.25), with a size of 3.2 in the last column.
    const rt::Matrix bc_row = row({0, 0, 1, 0, 0.5, 0.25, 3.2});
};

TEST_F(ViewsAndSaves, BaselineViewsKeepTheRegisteredSample) {
    act_with_file("LoadTPS", "plain.tps");
    const rt::Matrix loaded = state().data;
    type(tags::BaseBox1, "2");
    type(tags::BaseBox2, "3");
    act("ShowBC");
    // ShowBC replaces the sample with its registration on the baseline from landmarks 2 to 3.
    EXPECT_TRUE(near(state().data, core::basereg(loaded, 2, 3), 0));
    EXPECT_EQ(rt::get_text(rt::graphics().axes(rt::gca()).title, "String"), "Bookstein Coordinates");
    // Four specimens of four landmarks make 16 points, and the 4 points of the reference form make
    // 20.
    EXPECT_EQ(axes_children(), 20u);
    act("ShowSBR");
    // ShowSBR registers the sample that ShowBC has already registered, so basereg is applied twice
    // before meth3sup.
    const rt::Matrix sbr = core::meth3sup(core::basereg(core::basereg(loaded, 2, 3), 2, 3));
    EXPECT_TRUE(near(state().data, sbr, 0));
    // The last four lines drawn are the landmarks of the mean of the SBR sample.
    EXPECT_TRUE(near(last_points(4), points_of(rt::column_mean(sbr)), 0));
    act("ShowBCCS");
    // ShowBCCS works on the SBR sample in state, and the sorted sample is rebuilt from the result.
    EXPECT_TRUE(near(state().data, quorvid::brccs(core::basereg(sbr, 2, 3)), 0));
    EXPECT_TRUE(near(state().sdata, quorvid::sortsize(state().data), 0));
    EXPECT_EQ(rt::get_text(rt::graphics().axes(rt::gca()).title, "String"), "Bookstein Coordinates,CS=1");
}

TEST_F(ViewsAndSaves, MeanOfTheLargestAndSmallest) {
    act_with_file("LoadTPS", "plain.tps");
    // Sizes: alpha 2.26, beta 4.48, gamma 3.33, delta 1.14.
    type(tags::RefNumber, "2");
    // With a count of 2 the largest are gamma and beta, rows 2 and 1; the smallest are delta and
    // alpha, rows 3 and 0.
    act("RefLarge");
    act("ShowBC");
    const rt::Matrix& d = state().data;
    rt::Matrix largest(2, 9);
    largest << d.row(2), d.row(1);
    EXPECT_TRUE(near(last_points(4), points_of(rt::column_mean(largest)), 1e-15));
    act("RefSmall");
    act("ShowBC");
    rt::Matrix smallest(2, 9);
    smallest << d.row(3), d.row(0);
    EXPECT_TRUE(near(last_points(4), points_of(rt::column_mean(smallest)), 1e-15));
    // All four largest are the whole sample.
    type(tags::RefNumber, "4");
    act("RefLarge");
    act("ShowBC");
    EXPECT_TRUE(near(last_points(4), points_of(rt::column_mean(state().sdata)), 1e-15));
    // A count outside the sample is refused in a message box naming the box,
    // before the view changes anything.
    const rt::Matrix data = state().data;
    // The count in force is named, with the digits that tell it from a count
    // the views take; a text that is no number has none to name.
    const std::pair<const char*, const char*> counts[] = {
        {"5", ", not 5"}, {"0", ", not 0"}, {"2.5", ", not 2.5"}, {"4.0000000001", ", not 4.0000000001"}, {"abc", ""}};
    // For every rejected count, each view and reference save gives the same message and leaves the
    // sample unchanged, with the suffix naming the typed count when it is a number.
    for (const auto& [count, named] : counts) {
        SCOPED_TRACE(count);
        type(tags::RefNumber, count);
        act("RefLarge");
        for (const char* action : {"ShowBC", "ShowProcrustes", "SaveBCRef", "SaveGLSRef"}) {
            trapped(action);
            EXPECT_EQ(messages(),
                      std::string("Please enter in the box beside Smallest and Largest a whole number of specimens "
                                  "from 1 to 4") +
                          named);
            EXPECT_TRUE(near(state().data, data, 0));
        }
    }
    // An empty console shows that the refused actions echoed nothing.
    EXPECT_EQ(console(), "");
}

TEST_F(ViewsAndSaves, ProcrustesViewsOnEitherConsensus) {
    act_with_file("LoadTPS", "plain.tps");
    const rt::Matrix loaded = state().data;
    act("ShowProcrustes");
    // ShowProcrustes replaces the sample with the superposition from the principal-axes consensus.
    const rt::Matrix sup = stats::getconsensuspca(loaded).xpt;
    EXPECT_TRUE(near(state().data, sup, 0));
    // The drawn reference is that consensus recomputed on the superposed sample, turned from
    // baseline 1 to 2.
    const rt::Matrix ref = quorvid::prcbase(stats::getconsensuspca(sup).y, 1, 2, false);
    EXPECT_TRUE(near(last_points(4), points_of(ref), 0));
    EXPECT_EQ(rt::get_text(rt::graphics().axes(rt::gca()).title, "String"), "Procrustes Superposition");

    act_with_file("SaveProcrustes", (work_ / "p.txt").string());
    // The file holds getpsup of the superposed sample against the reference, matched to 1e-5
    // because the values are written as text.
    EXPECT_TRUE(near(read_back("p.txt"), core::getpsup(sup, ref), 1e-5));

    act("ShowProcrustesReg");
    // ShowProcrustesReg uses the coordinate consensus of the already superposed sample.
    const rt::Matrix reg = core::getconsensus(sup, core::consensus_coordinates).xpt;
    EXPECT_TRUE(near(state().data, reg, 0));

    act("ShowRFTRA");
    // RFTRA leaves the same sample as ShowProcrustesReg, and only the title tells the two apart.
    EXPECT_TRUE(near(state().data, reg, 0));
    EXPECT_EQ(rt::get_text(rt::graphics().axes(rt::gca()).title, "String"), "RFTRA Superposition");
    EXPECT_EQ(axes_children(), 20u);
}

// The aligned user form is drawn as the reference in each of the five views.
TEST_F(ViewsAndSaves, UserFormIsTheFormOfEveryView) {
    act_with_file("LoadTPS", "plain.tps");
    act_with_file("UserMean", "user.txt");
    const rt::Matrix user = quorvid::pcaalign(row({0, 0, 1, 0, 1, 0.6, 0, 0.55, 1}));
    EXPECT_TRUE(near(state().USERFORM, user, 0));
    for (const char* view : {"ShowBC", "ShowSBR", "ShowBCCS", "ShowProcrustes", "ShowRFTRA"}) {
        SCOPED_TRACE(view);
        act(view);
        EXPECT_TRUE(near(last_points(4), points_of(user), 0));
    }
}

TEST_F(ViewsAndSaves, LandmarkDataFileRows) {
    sample(bc_row, {" alpha\r\n"});
    // In X1Y1 format the row is written space-separated with two trailing blanks and CRLF, size
    // included.
    EXPECT_EQ(saved("SaveBC", "bc.txt"), "0 0 1 0 0.5 0.25 3.2  \r\n");
    act("OutTPSSet");
    // In TPS format only the three landmarks are written, with six decimals and blank-space
    // padding; the size column is left out.
    EXPECT_EQ(saved("SaveBC", "bc.tps"),
              "lm= 3      \r\n0.000000 0.000000  \r\n1.000000 0.000000  \r\n0.500000 0.250000  \r\ncurves=0 \r\n"
              "  \r\n");
    EXPECT_EQ(fe().shown().back().title, "File Name for Bookstein Coordinates");
}

TEST_F(ViewsAndSaves, LabelledFileWithoutTheLabelsLineEnds) {
    const rt::Matrix two = rows({{0, 0, 1, 0, 0.5, 0.25, 3.2}, {0, 0, 1, 0, 0.5, 0.5, 2}});
    const std::string values1 = "0 \t0 \t1 \t0 \t0.5 \t0.25 \t3.2 \t \r\n";
    const std::string values2 = "0 \t0 \t1 \t0 \t0.5 \t0.5 \t2 \t \r\n";
    // The first label loses its CRLF; the second, only a line end, becomes empty.
    sample(two, {" alpha\r\n", "\n"});
    act("OutTPSSet");  // the labelled file is the same in both formats
    // Each line holds the label, " : \t", each value followed by " \t", and then " \r\n".
    EXPECT_EQ(saved("SaveBCLabelled", "l.txt"), " alpha : \t" + values1 + values2);
    sample(two, {"  na", " b\r"});
    EXPECT_EQ(saved("SaveBCLabelled", "l.txt"), "  na : \t" + values1 + " b : \t" + values2);
}

TEST_F(ViewsAndSaves, CancelChangesNothingAndAWrittenSaveKeepsTheRegistration) {
    // One specimen: landmarks (2,1), (2,3) and (0,2), with size 5.
    const rt::Matrix raw = row({2, 1, 2, 3, 0, 2, 5});
    sample(raw, {"\n"});
    for (const char* save :
         {"SaveBC", "SaveSBR", "SaveBCCS", "SaveBCLabelled", "SaveBCRef", "SaveSBRRef", "SaveBCCSRef", "SaveProcrustes",
          "SaveProcrustesReg", "SaveRFTRA", "SaveGLSRef", "SaveGLSRefReg", "SaveImage"}) {
        SCOPED_TRACE(save);
        // Every save is cancelled in its file dialog; no file may be written and the sample must
        // not be replaced.
        fe().queue_cancel();
        act(save);
        EXPECT_TRUE(near(state().data, raw, 0));
        EXPECT_TRUE(std::filesystem::is_empty(work_));
    }
    EXPECT_EQ(messages(), "");
    saved("SaveSBR", "sbr.txt");
    // A save that is written leaves the sample registered on the baseline from 1 to 2, as the view
    // would.
    EXPECT_TRUE(near(state().data, core::meth3sup(core::basereg(raw, 1, 2)), 0));
}

// Every save and the TIFF image ask for a file to replace and keep the
// current folder; the EPS figure tool makes the chosen folder current, as
// it does in every program.
TEST_F(ViewsAndSaves, SavesKeepTheFolderAndTheEpsExportChangesIt) {
    sample(row({2, 1, 2, 3, 0, 2, 5}), {"\n"});
    const std::filesystem::path folder = work_ / "results";
    std::filesystem::create_directories(folder);
    for (const char* format : {"OutX1Y1Set", "OutTPSSet"}) {
        act(format);
        for (const char* save :
             {"SaveBC", "SaveSBR", "SaveBCCS", "SaveBCLabelled", "SaveBCRef", "SaveSBRRef", "SaveBCCSRef",
              "SaveProcrustes", "SaveProcrustesReg", "SaveRFTRA", "SaveGLSRef", "SaveGLSRefReg", "SaveImage"}) {
            SCOPED_TRACE(std::string(format) + " " + save);
            // Each save is given a .tif name, so an existing file at exactly that path shows the
            // name was used as chosen.
            const std::filesystem::path file = folder / (std::string(save) + ".tif");
            std::filesystem::remove(file);
            fe().queue_file(file.string());
            act(save);
            EXPECT_EQ(last_dialog().kind, "uiputfile");
            EXPECT_EQ(last_dialog().put_kind, rt::PutFileKind::replace);
            EXPECT_TRUE(std::filesystem::exists(file));
            // After each save the current folder is still the work folder.
            EXPECT_EQ(rt::pwd(), work_);
        }
    }
    fe().queue_file((folder / "shot").string());
    rt::feval("Quorvid", 0, {rt::Value("CopyImageEPS"), rt::Value(1.0)});
    EXPECT_EQ(last_dialog().put_kind, rt::PutFileKind::replace);
    EXPECT_TRUE(std::filesystem::exists(folder / "shot.eps"));
    // The EPS export writes shot.eps with the extension added and makes the chosen folder current.
    EXPECT_TRUE(std::filesystem::equivalent(rt::pwd(), folder));
}

// A disk that fills up mid-save: the old file stays, a message box names it,
// and the sample is not replaced by a registration that was not saved.
TEST_F(ViewsAndSaves, ASaveThatCannotBeCompletedKeepsTheOldFileAndTheSample) {
    // 300 specimens of ten landmarks and a size, large enough that writing runs past the limit the
    // helper imposes.
    const rt::Matrix raw = rt::Matrix::Constant(300, 21, 1.0) + rt::Matrix::Random(300, 21);
    sample(raw, std::vector<std::string>(300, " a specimen\n"));
    const auto path = work_ / "bc.txt";
    for (const char* format : {"OutX1Y1Set", "OutTPSSet"}) {
        act(format);
        for (const char* save : {"SaveBC", "SaveBCLabelled", "SaveGLSRef"}) {
            SCOPED_TRACE(std::string(format) + " " + save);
            std::ofstream(path) << "the old file\n";
            // The helper checks that the old contents are kept and that this message is shown.
            expect_full_disk_keeps(path, 64,
                                   "The file " + path.string() +
                                       " could not be written (the file is larger than this system allows), so "
                                       "nothing was saved and any earlier file of that name is unchanged",
                                   [&] { act(save); });
            // The sample is not replaced by a registration that was never saved.
            EXPECT_TRUE(near(state().data, raw, 0));
        }
    }
}

TEST_F(ViewsAndSaves, FileThatCannotBeOpenedIsNamed) {
    sample(bc_row, {"\n"});
    const std::string bad = (work_ / "no such folder" / "x.txt").string();
    // Each save is tried once in X1Y1 format and once in TPS format.
    for (double format : {1.0, 0.0}) {
        for (const char* save : {"SaveBC", "SaveBCRef", "SaveGLSRef"}) {
            SCOPED_TRACE(save);
            act(format != 0 ? "OutX1Y1Set" : "OutTPSSet");
            act_with_file(save, bad);
            EXPECT_EQ(messages(), "The file " + bad + " could not be opened for writing (its folder does not exist)");
        }
    }
    // The labelled save is tried once, as it writes the same file in either format.
    act_with_file("SaveBCLabelled", bad);
    EXPECT_EQ(messages(), "The file " + bad + " could not be opened for writing (its folder does not exist)");
}

TEST_F(ViewsAndSaves, ReferenceFormsWithTheSizePlaceholder) {
    sample(bc_row, {"\n"});
    // This call takes in the console text from the setup, so the later checks see only what these
    // saves echo.
    console();
    // The BC and SBR forms end without a line end; the others with a blank and one.
    EXPECT_EQ(saved("SaveBCRef", "r1.txt"), "0 0 1 0 0.5 0.25 999 ");
    EXPECT_EQ(fe().shown().back().title, "File Name for BC Ref Form File");
    const rt::Matrix sbr = core::meth3sup(bc_row);
    EXPECT_TRUE(near(read_back("r1.txt"), row({0, 0, 1, 0, 0.5, 0.25, 999}), 0));
    saved("SaveSBRRef", "r2.txt");
    EXPECT_EQ(fe().shown().back().title, "File Name for SBR Ref. Form File");
    EXPECT_TRUE(near(read_back("r2.txt").leftCols(6), sbr.leftCols(6), 1e-5));
    const std::string bccs = saved("SaveBCCSRef", "r3.txt");
    // BCCS and GLS reference files end with the 999, two blanks and CRLF.
    EXPECT_EQ(bccs.substr(bccs.size() - 8), " 999  \r\n");
    EXPECT_EQ(fe().shown().back().title, "File Name for BC (CS=1) Ref. Form File");
    const std::string gls = saved("SaveGLSRef", "r4.txt");
    EXPECT_EQ(gls.substr(gls.size() - 8), " 999  \r\n");
    EXPECT_EQ(fe().shown().back().title, "File Name for Procrustes Ref. Form File");
    EXPECT_EQ(console(), "");

    sample(bc_row, {"\n"});
    act("OutTPSSet");
    // The TPS reference file ends each line with a bare CR, unlike the TPS data save.
    EXPECT_EQ(saved("SaveBCRef", "r.tps"),
              "lm= 3  \r0.000000 0.000000 \r1.000000 0.000000 \r0.500000 0.250000 \rcurves=0 \r  \r");
    // Only the BC reference save echoes the TPS file it writes.
    EXPECT_EQ(console(), "In saverefBC, writing TPS file " + (work_ / "r.tps").string());
    saved("SaveGLSRefReg", "g.tps");
    EXPECT_EQ(console(), "");
}

TEST_F(ViewsAndSaves, UserFormSavedAsStoredWithThePlaceholder) {
    act_with_file("LoadTPS", "plain.tps");
    act_with_file("UserMean", "user.txt");
    const rt::Matrix user = state().USERFORM;
    for (const char* save : {"SaveBCRef", "SaveBCCSRef", "SaveGLSRef"}) {
        SCOPED_TRACE(save);
        saved(save, "u.txt");
        rt::Matrix expected = user;
        // Column 8 is the size of the four-landmark form, written as 999.
        expected(0, 8) = 999;
        EXPECT_TRUE(near(read_back("u.txt"), expected, 1e-5));
    }
    // The placeholder goes only into the file; the stored form keeps its size of 1.
    EXPECT_EQ(state().USERFORM(0, 8), 1);
}

TEST_F(ViewsAndSaves, ImageAsTiff) {
    act_with_file("LoadTPS", "plain.tps");
    act_with_file("SaveImage", (work_ / "shot.tif").string());
    EXPECT_EQ(fe().shown().back().title, "File Name for Saved TIFF Image");
    TIFF* tif = TIFFOpen((work_ / "shot.tif").string().c_str(), "r");
    ASSERT_NE(tif, nullptr);
    std::uint32_t w = 0, h = 0;
    std::uint16_t samples = 0, bits = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    const tstrip_t strips = TIFFNumberOfStrips(tif);
    TIFFClose(tif);
    // An RGB image of 8 bits per sample, written as a single strip.
    EXPECT_EQ(samples, 3);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(strips, 1u);
    // The whole axes with a small margin, and not the blank room of the
    // window's controls.
    const picture_checks::Page page = picture_checks::tiff_page((work_ / "shot.tif").string());
    picture_checks::expect_whole_with_margin(page, int(rt::kExportMargin));
    EXPECT_EQ(std::uint32_t(page.width), w);
    const rt::Matrix size = rt::get(rt::gcf(), "Position").matrix();
    // An image more than 300 pixels narrower than the window shows that only the axes were
    // exported, without the controls.
    EXPECT_LT(w, static_cast<std::uint32_t>(size(0, 2)) - 300);

    // A name typed without an extension gets the ".tif" the dialog asks for.
    act_with_file("SaveImage", (work_ / "named").string());
    EXPECT_TRUE(std::filesystem::exists(work_ / "named.tif"));
    EXPECT_FALSE(std::filesystem::exists(work_ / "named"));
}

TEST_F(ViewsAndSaves, PictureAsEps) {
    act_with_file("LoadTPS", "plain.tps");
    fe().queue_file((work_ / "shot.eps").string());
    rt::feval("Quorvid", 0, {rt::Value("CopyImageEPS"), rt::Value(1.0)});
    const std::string eps = file_bytes(work_ / "shot.eps");
    // The file starts with the EPSF header line.
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    // The EPS page is the page of the same drawing as an image, in points
    // (0.75 of a pixel): the axes as the export placed them, whole, with
    // every tick label inside a small margin.
    const rt::Matrix window = rt::get(rt::gcf(), "Position").matrix();
    const rt::Handle ax = kit::find(tags::axes1);
    const rt::Value kept = rt::get(ax, "Position");
    // The axes are given the layout the export uses, a metafile is copied to the clipboard, and
    // the old position is restored; the clipboard picture then serves to measure the page.
    rt::set(ax, "Position", rt::Matrix{{10, 10, window(0, 2) - 60, window(0, 3) - 50}});
    rt::print_figure(rt::gcf(), {"-noui", "-dmeta"});
    rt::set(ax, "Position", kept);
    const picture_checks::Page page = picture_checks::png_page(fe().clipboard_png());
    picture_checks::expect_whole_with_margin(page, int(rt::kExportMargin));
    const std::array<int, 4> bb = picture_checks::eps_bounding_box(eps);
    EXPECT_EQ(bb[0], 0);
    EXPECT_EQ(bb[1], 0);
    // The EPS bounding box is in points, 0.75 of a pixel, so a 400-pixel page gives 300 points,
    // within 1.
    EXPECT_NEAR(bb[2], page.width * 0.75, 1);
    EXPECT_NEAR(bb[3], page.height * 0.75, 1);

    // The clipboard's picture of the view, in its own layout.
    rt::feval("Quorvid", 0, {rt::Value("CopyBigImage"), rt::Value(1.0)});
    picture_checks::expect_whole_with_margin(picture_checks::png_page(fe().clipboard_png()), int(rt::kExportMargin));
}

}  // namespace
