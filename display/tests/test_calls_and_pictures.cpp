/*
 * Calls the display routines by name through the catalogue that register_routines fills, as a
 * script would. The tests check which names are bound, the argument and result counts, and that
 * each policy gets its own fill tool. The last test writes a PNG of every display kind. The angle
 * box and number button controls decide the turn and the numbering.
 */
#include <filesystem>
#include <string>

#include "display/register_routines.hpp"
#include "display/showform5.hpp"
#include "display/showpw5.hpp"
#include "display/showshape.hpp"
#include "display/tests/display_fixture.hpp"
#include "graphics/render/print.hpp"

namespace display {
namespace {

using testing::DisplayTest;

// Four landmarks as x, y pairs, followed by cs 2.5.
const rt::Matrix kRef{{-0.5, -0.3, 0.5, -0.3, 0.4, 0.35, -0.4, 0.3, 2.5}};
// Five scores for the four landmarks of kRef.
const rt::Matrix kScores{{0.02, -0.03, 0.04, 0.01, 9}};

class CallsByName : public DisplayTest {
protected:
    rt::Catalogue cat_;
    void SetUp() override {
        DisplayTest::SetUp();
        // Each test starts with every routine bound in its own catalogue.
        register_routines(cat_);
    }
    rt::List call(const std::string& name, int nargout, const rt::List& args) {
        const rt::FunctionEntry* e = cat_.find(name);
        // A name missing from the catalogue is a failure of the test itself, kept apart from the
        // routines' rt::Error.
        if (!e) throw std::logic_error("not registered: " + name);
        return rt::call_entry(*e, nargout, args);
    }
};

TEST_F(CallsByName, EveryRoutineIsRegistered) {
    for (const char* name :
         {"showshape", "showshape_rot", "showshapec", "aheadw", "showpw5", "showform5", "rotationhandler",
          "RefAngleSetup", "setsymbolfill", "incrementsymbolsize", "incrementlinethickness", "setlinethickness",
          "setsymbolbw", "CopyBigImage", "spiffyfish", "boringcursor"})
        EXPECT_NE(cat_.find(name), nullptr) << name;
    // The EPS export saves a file: the program kit binds it.
    EXPECT_EQ(cat_.find("CopyImageEPS"), nullptr);
    // showpw5 is not a figure tool, so asking for a policy entry under its name throws.
    EXPECT_THROW(figure_tool_entry("showpw5", FigureToolPolicy{}), std::logic_error);
}

TEST_F(CallsByName, DeformationDisplaysWithDefaultsAndTheirLimits) {
    angle_box("0");
    // Seven arguments leave the rest to their defaults; out[2] is the angle, which is 0 from the
    // box.
    const rt::List out = call("showpw5", 3, {kRef, kScores, 20.0, 1.0, 2.0, 1.0, 2.0});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].scalar(), 0);
    EXPECT_EQ(lines().back()->marker, rt::Marker::Diamond);  // default "kd"

    // Superimposition type 0 with a fourteenth argument of 33.
    const rt::List bc =
        call("showpw5", 3, {kRef, kScores, 20.0, 98.0, 0.0, 1.0, 2.0, 1.0, "k", "kd", 1.0, 1.0, 0.0, 33.0});
    EXPECT_EQ(bc[2].scalar(), 33);  // BC keeps the angle it was given

    const rt::List two =
        call("showform5", 3, {kRef, kRef, 20.0, 98.0, 2.0, 1.0, 2.0, 1.0, "k", "kd", 1.0, 1.0, 0.0, 10.0, 2.0});
    EXPECT_EQ(two.size(), 3u);

    // Fifteen arguments are one more than showpw5 takes, though showform5 accepts a fifteenth for
    // its exaggeration. Asking for four results instead of three is refused as well.
    rt::List too_many = {kRef, kScores, 20.0, 1.0, 2.0, 1.0, 2.0, 1.0, "k", "kd", 1.0, 1.0, 0.0, 10.0, 1.0};
    EXPECT_THROW(call("showpw5", 3, too_many), rt::Error);
    EXPECT_THROW(call("showpw5", 4, {kRef, kScores, 20.0, 1.0, 2.0, 1.0, 2.0}), rt::Error);
}

// A new user's call with the line format "R": a red grid, black landmark
// vectors, the reference landmarks as black diamonds.
TEST_F(CallsByName, UpperCaseLineFormatByName) {
    angle_box("0");
    const rt::Matrix reference{{-0.5, -0.25, 0.5, -0.25, 0, 0.5, 1}};
    const rt::Matrix scores{{0.05, -0.03, 1}};
    const rt::List out =
        call("showpw5", 3, {reference, scores, 20.0, 4.0, 2.0, 1.0, 2.0, 1.0, "R", "kd", 1.0, 1.0, 0.0, 10.0});
    ASSERT_EQ(out.size(), 3u);
    const auto ls = lines();
    ASSERT_GT(ls.size(), 10u);
    EXPECT_EQ(ls.front()->color, (rt::Color{1, 0, 0}));
    // The last line holds the reference points, and before it come three vectors, each followed by
    // two head strokes: 3 × 3 = 9 lines. So size − 1 − 9 is the first vector.
    EXPECT_EQ(ls[ls.size() - 1 - 9]->color, (rt::Color{0, 0, 0}));  // first of 3 vectors with 2 head strokes each
    EXPECT_EQ(ls[ls.size() - 1 - 9]->x.size(), 2u);
    EXPECT_EQ(ls.back()->marker, rt::Marker::Diamond);

    rt::cla();
    // Three landmarks give three markers in the same red as the grid above.
    call("showshape", 1, {reference, "R"});
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[0]->color, (rt::Color{1, 0, 0}));
}

TEST_F(CallsByName, EachPolicyGetsItsOwnFillTool) {
    showshape(kRef, "ro");
    const rt::FunctionEntry strict = figure_tool_entry("setsymbolfill", FigureToolPolicy{.fill_only_at_one = true});
    const rt::FunctionEntry shared = figure_tool_entry("setsymbolfill", FigureToolPolicy{});
    // 2.0 is not exactly 1, so the strict tool leaves the face empty, while the shared tool fills
    // with the line's own red for any nonzero value.
    rt::call_entry(strict, 0, {ax_, 2.0});
    EXPECT_EQ(lines()[0]->marker_face, rt::ColorSpec::none());
    rt::call_entry(shared, 0, {ax_, 2.0});
    EXPECT_EQ(lines()[0]->marker_face, rt::ColorSpec::of({1, 0, 0}));
    EXPECT_EQ(strict.nin, 2);
    EXPECT_EQ(strict.nout, 0);
}

// Writes a picture of every display kind for a person to look at.
TEST_F(CallsByName, PicturesOfEveryKind) {
    angle_box("20");
    number_button(1);
    const std::filesystem::path out = std::filesystem::current_path() / "display_pictures";
    std::filesystem::create_directories(out);
    for (const int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        // Kind 5 draws over what the axes already show, so from kind 5 on the axes hold a
        // configuration to draw on.
        if (kind == 5) {
            rt::cla();
            showshape(kRef, "ro");
        }
        DeformationSettings s;
        s.rangeexpansion = 1.2;
        // Scores times 4 make the deformation larger in the pictures.
        showpw5(kRef, kScores * 4, 20, kind, 2, 1, 2, s);
        const std::filesystem::path file = out / ("showpw5_kind" + std::to_string(kind) + ".png");
        rt::render_png(fig_, file.string());
        // Every picture must be written as a file larger than 1000 bytes.
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
    }
    const rt::Matrix target{{-0.45, -0.3, 0.5, -0.25, 0.4, 0.35, -0.4, 0.32, 3}};
    showform5(kRef, target, 20, 4, 2, 1, 2, {}, 2);
    rt::render_png(fig_, (out / "showform5_kind4.png").string());
}

}  // namespace
}  // namespace display
