// Dorvane in a real window (Qt, offscreen): every tag the program uses is a
// widget or a menu action of the window; a screenshot after a first analysis
// of the example data is saved beside the test executable; the README's
// walk-through done by clicks, typing and dialogs as a user does it, with a
// screenshot of every step in walkthrough/ beside the test executable.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMimeData>

#include "dorvane_fixture.hpp"
#include "graphics/render/print.hpp"
#include "graphics/tests/picture_checks.hpp"
#include "programs/common/score_plot.hpp"
#include "programs/common/testing/walkthrough_test.hpp"
#include "programs/common/testing/window_checks.hpp"

// The checks every window passes (window_checks.hpp), with a first analysis.
struct DorvaneWindowChecks {
    using Fixture = DorvaneTest;
    static constexpr std::size_t least_controls = 41, least_menus = 21;
    static constexpr kit::Tag axes = tags::axes1;
    static constexpr const char* screenshot = "dorvane_window.png";
    static void first_session(DorvaneTest& t) {
        t.act_with_file("LoadData", "landmarks.txt");
        t.act_with_file("CodeLoad", "groupcodes.txt");
        t.act_with_file("LoadGroupList", "groups.txt");
        t.tick(tags::CentroidButton, 1);
        t.act("ShowPCAAxis");
    }
};

namespace kit::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(Dorvane, ProgramWindow, DorvaneWindowChecks);
}

namespace {

using DorvaneWindow = kit::testing::WindowTest<DorvaneTest>;

// The score plot as a person exports it from the window (the axes at the
// window's size, the limits equal on the screen): the EPS file and the
// clipboard's picture hold the whole frame and every tick label inside a
// small margin, and the window is as it was.
TEST_F(DorvaneWindow, ExportedScorePlotsHoldTheWholeAxes) {
    answer_from_examples();
    act_with_file("LoadData", "landmarks.txt");
    act_with_file("LoadGroupList", "groups.txt");
    act("ShowPCAAxis");
    window()->resize(1180, 780);
    window()->show();
    settle();
    const rt::Handle ax = kit::find(tags::axes1);
    const rt::Rect before = rt::graphics().axes(ax).position;
    const int margin = int(rt::kExportMargin);

    rt::feval("Dorvane", 0, {rt::Value("CopyBigImage"), rt::Value(1.0)});
    const picture_checks::Page clip = picture_checks::png_page(fe().clipboard_png());
    picture_checks::expect_whole_with_margin(clip, margin);

    fe().queue_file((work_ / "scores").string());
    rt::feval("Dorvane", 0, {rt::Value("CopyImageEPS"), rt::Value(1.0)});
    const std::string eps = file_bytes(work_ / "scores.eps");
    const std::array<int, 4> bb = picture_checks::eps_bounding_box(eps);
    EXPECT_EQ(bb[0], 0);
    EXPECT_EQ(bb[1], 0);
    // The axes box reaches past the window's right edge: the page follows it.
    EXPECT_GT(bb[2], 1180 * 0.75);
    EXPECT_EQ(rt::graphics().axes(ax).position, before);
}

// The README's walk-through in a real window.
using DorvaneWalkthrough = kit::testing::WalkthroughTest<DorvaneTest>;

TEST_F(DorvaneWalkthrough, TheReadmeWalkThroughInARealWindow) {
    // 1. Load the landmarks; a file that cannot be analysed is refused with
    // the rule it breaks, the status line says so, and nothing changes.
    choose(example("landmarks.txt"));
    press(tags::LoadDataButton);
    EXPECT_EQ(text(tags::FileBox), "File: landmarks.txt \n  83 Specimens \n  12 Landmarks");
    shot("01_load_landmarks");
    const std::filesystem::path four = work_ / "four_columns.txt";
    std::ofstream(four) << "1 2 3 4\n5 6 7 8\n";
    choose(QString::fromStdString(four.string()));
    press(tags::LoadDataButton);
    const std::vector<std::string> refused = close_boxes("01_refusal_box");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("an even number of columns (4)"), std::string::npos) << refused[0];
    EXPECT_EQ(status().toStdString(), refused[0]);
    shot("01_refusal_status_line");
    EXPECT_EQ(state().sample.DATA.rows(), 83);

    // 2. The group code table and the reference form.
    choose(example("groupcodes.txt"));
    choose_menu(tags::CodeLoadItem);
    EXPECT_EQ(state().symbols.codearray.rows(), 3);
    EXPECT_EQ(status(), "");  // the action went through
    EXPECT_EQ(child<QAction>(tags::BWButton)->text(), "Return to Default Symbols");
    choose(example("reference.txt"));
    press(tags::LoadReference);
    const std::vector<std::string> loaded = close_boxes("02_reference_box");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].rfind("Successfully loaded reference file reference.txt", 0), 0u) << loaded[0];
    shot("02_reference");

    // 3. Analyse with the group list.
    choose(example("groups.txt"));
    press(tags::LoadGroup);
    EXPECT_EQ(state().sample.GLIST.rows(), 83);
    EXPECT_FALSE(text(tags::XBoxExp).empty());
    EXPECT_GT(drawn(), 83u);
    shot("03_analysis");

    // 4. The sample in the three registrations, and the means.
    for (const kit::Tag view : {tags::ProcrustesButton, tags::BCButton, tags::SBRButton, tags::MeansProcrustesButton}) {
        press(view);
        EXPECT_GT(drawn(), 0u) << view;
        shot(QString("04_view_") + view.name());
    }

    // 5. The scores with the group centroids.
    child<QCheckBox>(tags::CentroidButton)->click();
    settle();
    press(tags::PlotScoresButton);
    EXPECT_GE(drawn(), 83u);
    shot("05_scores");

    // 6. A deformed grid along component 1, then landmark vectors.
    type_in(tags::ExagerationBox, "0.1");
    press(tags::DeformPSButton);
    EXPECT_GT(drawn(), 20u);
    shot("06_deformation_grid");
    auto* kinds = child<QComboBox>(tags::DeFormat);
    ASSERT_NE(kinds, nullptr);
    // Trimmed with its landmark numbers: four stages, each ended by a right
    // click, each saying in the status line what to click; the numbers stay.
    press(tags::NumberButton);
    press(tags::GridTrimButton);
    right_clicks(4);
    press(tags::DeformPSButton);
    ASSERT_EQ(prompts_.size(), 4u);
    for (std::size_t stage = 0; stage < 4; ++stage)
        EXPECT_EQ(prompts_[stage].rfind("Trim grid, step " + std::to_string(stage + 1) + " of 4: click", 0), 0u)
            << prompts_[stage];
    EXPECT_EQ(status(), "");
    std::size_t numbers = 0;
    for (const rt::Handle h : rt::graphics().object(kit::find(tags::axes1)).children)
        if (rt::graphics().type(h) == rt::ObjectType::Text) ++numbers;
    EXPECT_EQ(numbers, 12u);
    shot("06_trimmed_grid_with_numbers");
    press(tags::GridTrimButton);
    press(tags::NumberButton);
    // Turned interactively: the dialog stands beside the picture it turns.
    press(tags::RotateRequest);
    answer_input("30");
    answer_input("0");
    press(tags::DeformPSButton);
    ASSERT_EQ(dialogs_.size(), 2u);
    for (const ShownInput& d : dialogs_) {
        EXPECT_FALSE(d.dialog.intersects(d.picture));
        EXPECT_NE(d.status.find("0 or Cancel ends"), std::string::npos) << d.status;
    }
    press(tags::RotateRequest);
    shot("06_turned_grid");
    Q_EMIT kinds->activated(2);  // landmark vectors
    settle();
    press(tags::DeformBCButton);
    shot("06_deformation_vectors_bc");

    // 7. Two places on the score plot and the change between them.
    press(tags::PlotScoresButton);
    const rt::Matrix lim = rt::axis(kit::find(tags::axes1));
    const double x0 = lim(0), x1 = lim(1), y0 = lim(2), y1 = lim(3);
    prompts_.clear();
    pick_at(x0 + 0.3 * (x1 - x0), y0 + 0.5 * (y1 - y0));
    press(tags::PlaceM1Button);
    pick_at(x0 + 0.7 * (x1 - x0), y0 + 0.5 * (y1 - y0));
    press(tags::PlaceM2Button);
    EXPECT_LT(state().markers.marker1x(0), state().markers.marker2x(0));
    EXPECT_EQ(prompts_, (std::vector<std::string>{kit::marker1_prompt, kit::marker2_prompt}));
    shot("07_markers");
    press(tags::MarkerDifButton);
    EXPECT_GT(drawn(), 0u);
    shot("07_from_1_to_2");

    // 8. The eigenvalues.
    press(tags::ScreePlotButton);
    shot("08_scree_plot");
    press(tags::CheckSigButton);
    const std::vector<std::string> sig = close_boxes("08_test_box");
    ASSERT_EQ(sig.size(), 1u);
    EXPECT_EQ(sig[0].rfind("The number of distinct eigenvalues is", 0), 0u) << sig[0];

    // 9. Save the scores; they read back.
    const std::filesystem::path scores = work_ / "scores.txt";
    choose(QString::fromStdString(scores.string()));
    press(tags::SavePCAButton);
    ASSERT_TRUE(std::filesystem::exists(scores));
    EXPECT_GT(std::filesystem::file_size(scores), 1000u);
    EXPECT_EQ(status(), "");

    // The score plot as a picture: the EPS file named without an extension
    // gets ".eps", and it and the clipboard's copy hold the whole axes.
    press(tags::PlotScoresButton);
    choose(in_work("score_plot"));
    choose_menu(tags::SaveEPSItem);
    ASSERT_TRUE(std::filesystem::exists(work_ / "score_plot.eps"));
    EXPECT_GT(picture_checks::eps_bounding_box(file_bytes(work_ / "score_plot.eps"))[2], 0);
    choose_menu(tags::CopyImageItem);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    const QByteArray png = copied->data("image/png");
    picture_checks::expect_whole_with_margin(picture_checks::png_page(png.toStdString()), int(rt::kExportMargin));
    {
        QFile out(shots_ + "/09_clipboard_picture.png");
        if (out.open(QIODevice::WriteOnly)) out.write(png);
    }

    // A new sample leaves nothing of the old one in the axes.
    press(tags::PlotScoresButton);
    ASSERT_GT(drawn(), 0u);
    choose(example("landmarks.txt"));
    press(tags::LoadDataButton);
    EXPECT_EQ(drawn(), 0u);
    shot("10_new_sample");
    EXPECT_TRUE(boxes().empty());

    // Clear: every control on or off as at start (the group list buttons off).
    press(tags::ClearDataButton);
    EXPECT_EQ(widget_enables(), start_enables_);
    EXPECT_FALSE(on(tags::LoadGroup));
    shot("11_cleared");
}

}  // namespace
