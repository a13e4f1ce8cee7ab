// Quorvid in a real window (Qt, offscreen): every tag of the window is a
// widget or a menu action, the axes take the room when the window grows, a
// screenshot after a first session with the example ruler file is saved
// beside the test executable, and the README's walk-through is done by
// clicks, typing and dialogs as a user does it, with a screenshot of every
// step in quorvid_walkthrough/ beside the test executable; the picture's
// exports chosen in the window leave its view undrawn.
#include <chrono>
#include <fstream>

#include "core/geometry.hpp"
#include "core/landmark_files.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "programs/common/testing/walkthrough_test.hpp"
#include "programs/common/testing/window_checks.hpp"
#include "programs/quorvid/messages.hpp"
#include "quorvid_fixture.hpp"
#include "runtime/long_work.hpp"
#include "tps/tps_reader.hpp"

// The checks every window passes (window_checks.hpp), with a first session
// on the example ruler file.
struct QuorvidWindowChecks {
    using Fixture = QuorvidTest;
    static constexpr std::size_t least_controls = 41, least_menus = 13;
    static constexpr kit::Tag axes = tags::axes1;
    static constexpr const char* screenshot = "quorvid_window.png";
    static void first_session(QuorvidTest& t) {
        t.act_with_file("LoadTPSRuler", "fish_ruler.tps");
        t.type(tags::RulerBox, "10");
        t.act("Rescale");
        t.tick(tags::NumberButton, 1);
        t.act("ShowProcrustes");
    }
};

namespace kit::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(Quorvid, ProgramWindow, QuorvidWindowChecks);
}

namespace {

class QuorvidWalkthrough : public kit::testing::WalkthroughTest<QuorvidTest> {
protected:
    // Every specimen's centroid size, the last column of the sample.
    rt::Matrix sizes() { return state().data.col(state().data.cols() - 1); }
};

TEST_F(QuorvidWalkthrough, TheReadmeWalkThroughInARealWindow) {
    // 1. A TPS file in millimetres; a file whose records differ is refused
    // by name, the status line says so, and nothing changes.
    choose(example("fish.tps"));
    press(tags::LoadTPSButton);
    EXPECT_EQ(text(tags::FileBox), "TPS FILE Loaded:\nfish.tps\nTotal of  24 Specimens\nLandmarks=  12");
    EXPECT_EQ(drawn(), 24u * 12u + 12u);
    EXPECT_EQ(state().dlabels[0], " fish 01 group 1\n");
    EXPECT_TRUE(enabled(tags::ShowBC));
    shot("01_load_tps");
    const rt::Matrix millimetres = sizes();
    std::ofstream(work_ / "mixed.tps") << "LM=3\n0 0\n1 0\n0 1\nLM=4\n0 0\n1 0\n1 1\n0 1\n";
    choose(in_work("mixed.tps"));
    press(tags::LoadTPSButton);
    const std::vector<std::string> refused = close_boxes("01_refusal_box");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].rfind("Record 2 of the TPS file mixed.tps has 4 landmarks", 0), 0u) << refused[0];
    EXPECT_EQ(status().toStdString(), refused[0]);
    shot("01_refusal_status_line");
    EXPECT_EQ(state().data.rows(), 24);

    // 2. The same fish in pixels, each with its own scale factor: the sizes
    // come out in millimetres again.
    choose(example("fish_scale.tps"));
    press(tags::LoadTPSScaleButton);
    EXPECT_EQ(status(), "");
    ASSERT_EQ(state().data.rows(), 24);
    for (rt::Index i = 0; i < 24; ++i) EXPECT_NEAR(sizes()(i) / millimetres(i), 1, 0.05) << i;
    shot("02_load_tps_scale");

    // 3. The photographs with a 10 mm ruler: the views wait for Rescale.
    choose(example("fish_ruler.tps"));
    press(tags::LoadTPSRulerButton);
    EXPECT_EQ(text(tags::RulerStart), "13");
    EXPECT_EQ(text(tags::RulerStop), "14");
    EXPECT_FALSE(enabled(tags::ShowBC));
    EXPECT_EQ(drawn(), 0u);
    EXPECT_EQ(status().toStdString(), quorvid::messages::ruler_waiting);
    shot("03_ruler_waits");
    type_in(tags::RulerBox, "10");
    press(tags::RescaleButton);
    EXPECT_EQ(status(), "");
    ASSERT_EQ(state().data.cols(), 25);
    EXPECT_TRUE(enabled(tags::ShowBC));
    for (rt::Index i = 0; i < 24; ++i) EXPECT_NEAR(sizes()(i) / millimetres(i), 1, 0.05) << i;
    shot("03_rescaled");

    // 4. Baseline 1 to 6, upright reference forms, the mean of the 5 largest.
    type_in(tags::BaseBox2, "6");
    press(tags::VertButton);
    EXPECT_EQ(value(tags::VertButton), 1);
    type_in(tags::RefNumber, "5");
    press(tags::RefLarge);
    EXPECT_EQ(state().meantype, 2);
    EXPECT_EQ(value(tags::RefLarge), 1);
    EXPECT_EQ(value(tags::RefMean), 0);

    // 5. Every view; the landmark numbers of the form drawn over the sample.
    press(tags::NumberButton);
    for (const kit::Tag view :
         {tags::ShowBC, tags::ShowSBR, tags::ShowBCCS, tags::ShowProcrustes, tags::ProShow, tags::ShowRF}) {
        press(view);
        EXPECT_EQ(drawn(), 24u * 12u + 12u + 12u) << view;
        EXPECT_EQ(status(), "") << view;
        shot(QString("05_view_") + view.name());
    }

    // 6. The coordinates as a TPS file and, labelled, as text.
    press(tags::OutTPS);
    EXPECT_EQ(state().outformat, 0);
    choose(in_work("bc.tps"));
    press(tags::SaveBC);
    const std::optional<tps::TpsSample> bc = tps::read_tps(work_ / "bc.tps", tps::Scaling::none);
    ASSERT_TRUE(bc.has_value());
    EXPECT_EQ(bc->y.rows(), 24);
    EXPECT_EQ(bc->y.cols(), 24);
    choose(in_work("labelled.txt"));
    press(tags::SaveBCLabelled);
    std::ifstream labelled(work_ / "labelled.txt");
    std::string first;
    std::getline(labelled, first);
    // The ruler file's headers carry no labels: each line begins with the
    // first landmark, at the origin of the baseline.
    EXPECT_EQ(first.rfind("0 \t0 \t", 0), 0u) << first;

    // 7. A reference form for the other programs, and the picture.
    press(tags::OutX1Y1);
    choose(in_work("reference.txt"));
    press(tags::SaveBCRef);
    const std::optional<rt::Matrix> reference = core::read_number_file(work_ / "reference.txt");
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->cols(), 25);
    EXPECT_EQ((*reference)(0, 24), 999);
    choose(in_work("picture.tif"));
    press(tags::SaveImage);
    EXPECT_TRUE(std::filesystem::exists(work_ / "picture.tif"));
    EXPECT_TRUE(boxes().empty());

    // Clear forgets the sample and the choices.
    press(tags::ClearDataButton);
    EXPECT_EQ(text(tags::FileBox), "No data loaded\n \n ");
    EXPECT_EQ(drawn(), 0u);
    EXPECT_EQ(value(tags::RefMean), 1);
    EXPECT_FALSE(enabled(tags::ShowBC));
    shot("08_cleared");
}

// Figure > Save picture as EPS... and TIFF image..., chosen in the window
// while every check of the exports reports (the window paints at each): the
// window never draws its view afresh for them, not while the pictures are
// made nor when their dialogs close or after, and shows exactly what it
// showed before; a view that changes is drawn.
TEST_F(QuorvidWalkthrough, ExportsFromTheWindowDoNotDrawTheViewAgain) {
    choose(example("fish.tps"));
    press(tags::LoadTPSButton);
    press(tags::ShowProcrustes);
    ASSERT_EQ(drawn(), 24u * 12u + 12u);
    gui::FigureCanvas* const canvas = this->window()->canvas();
    ASSERT_FALSE(canvas->dirty());
    const long renders = canvas->renders();
    // The canvas's own picture, without the controls on it (the one clicked
    // keeps the focus).
    const auto picture = [canvas] {
        QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        canvas->QWidget::render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    };
    const QImage shown = picture();
    const std::vector<std::string> view = picture_checks::window_view(this->window()->figure(), axes());
    {
        const rt::detail::ReportPauseForTests every_check(std::chrono::milliseconds(0));
        dynamic_cast<gui::QtFrontEnd&>(rt::frontend()).set_progress_delay(std::chrono::milliseconds(0));
        choose(in_work("fish.eps"));
        choose_menu(tags::SaveEPSItem);
        choose(in_work("fish.tif"));
        press(tags::SaveImage);
    }
    EXPECT_TRUE(std::filesystem::exists(work_ / "fish.eps"));
    EXPECT_TRUE(std::filesystem::exists(work_ / "fish.tif"));
    EXPECT_TRUE(boxes().empty());
    this->settle();
    EXPECT_EQ(canvas->renders(), renders);
    EXPECT_EQ(picture_checks::window_view(this->window()->figure(), axes()), view);
    EXPECT_TRUE(picture() == shown);

    press(tags::ShowBC);
    EXPECT_EQ(canvas->renders(), renders + 1);
    EXPECT_FALSE(picture() == shown);
}

}  // namespace
