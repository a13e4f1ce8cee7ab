// The results window closed and shown again (Figure > Show results window):
// it comes back with the text it last showed, in front, as the same window;
// a new sample empties it whether it is shown or closed.
#include <functional>
#include <string>
#include <vector>

#include "graphics/dispatch.hpp"
#include "teskin_fixture.hpp"

namespace {

// The tests of the canonical axes and the grouping table of tests/data's
// sample and group list.
const std::string tests_text =
    "Results from CVA/Manova \n \n\n"
    "Axis 1 Lambda= 0.0223 chisq=39.9267 df=8 p=3.30605e-06\n"
    "Axis 2 Lambda= 0.4428 chisq=8.5530 df=3 p=0.0358639";
const std::string grouping_text =
    "Groupings from CVA-Distance Based \n \n Original Groups along rows, CVA groups along columns \n - \n \n - \n"
    "   0   3   1   2 \n - \n   3   5   0   0 \n - \n   1   0   5   0 \n - \n   2   0   0   5";

class TeskinResultsWindow : public TeskinTest {
public:
    // What the window system's close button does.
    static void user_closes() { rt::request_close(kit::find(tags::AuxBox)); }
    static void show_results_window() {
        ASSERT_EQ(rt::run_callback(kit::find(tags::ResultsWindowItem)), rt::DispatchResult::Ran);
    }
};

TEST_F(TeskinResultsWindow, ShowResultsWindowBringsBackWhatItLastShowed) {
    struct Case {
        const char* what;
        std::function<void(TeskinResultsWindow&)> shown;   // what the window gets to show
        std::function<void(TeskinResultsWindow&)> closed;  // how it is closed, and what follows
        std::string expected;
    };
    const auto by_the_user = [](TeskinResultsWindow&) { user_closes(); };
    const std::vector<Case> cases = {
        {"Show tests", [](auto& t) { t.act("CheckSig"); }, by_the_user, tests_text},
        {"Grouping table", [](auto& t) { t.act("ShowGrouping"); }, by_the_user, grouping_text},
        {"Show tests, then Grouping table",
         [](auto& t) {
             t.act("CheckSig");
             t.act("ShowGrouping");
         },
         by_the_user, grouping_text},
        {"Grouping table, then Show tests",
         [](auto& t) {
             t.act("ShowGrouping");
             t.act("CheckSig");
         },
         by_the_user, tests_text},
        {"text the user typed into it", [](auto&) { type(tags::AuxResults, "Fish of 2023:\nsee axis 1"); }, by_the_user,
         "Fish of 2023:\nsee axis 1"},
        {"closed by a marker deformation", [](auto& t) { t.act("ShowGrouping"); },
         [](auto& t) { t.act("ShowMarker1PCA"); }, grouping_text},
        {"closed, then Clear (which keeps the tests)", [](auto& t) { t.act("CheckSig"); },
         [](auto& t) {
             user_closes();
             t.act("ClearData");
         },
         tests_text},
        {"closed, then a new sample", [](auto& t) { t.act("ShowGrouping"); },
         [](auto& t) {
             user_closes();
             t.act_with_file("LoadData", "sample.txt");
         },
         ""},
        {"closed, then Clear and a new sample", [](auto& t) { t.act("CheckSig"); },
         [](auto& t) {
             user_closes();
             t.act("ClearData");
             t.act_with_file("LoadData", "sample5.txt");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh analysis shows its tests in the window, shown again if a
        // case before closed it.
        analyse();
        const rt::Handle aux = kit::find(tags::AuxBox);
        ASSERT_TRUE(results_shown());
        c.shown(*this);
        c.closed(*this);
        ASSERT_FALSE(results_shown());
        const std::size_t forward = fe().brought_forward().size();
        show_results_window();
        EXPECT_TRUE(results_shown());
        EXPECT_EQ(kit::find(tags::AuxBox), aux);
        EXPECT_EQ(text(tags::AuxResults), c.expected);
        ASSERT_EQ(fe().brought_forward().size(), forward + 1);
        EXPECT_EQ(fe().brought_forward().back(), aux);
        // Closed and shown again, it still holds the same.
        user_closes();
        show_results_window();
        EXPECT_EQ(text(tags::AuxResults), c.expected);
    }
}

// While it is closed, the next text written into it is the one it comes back
// with, and its text is not saved: the user cannot see it. Shown again, it is.
TEST_F(TeskinResultsWindow, AClosedWindowTakesNewResultsAndSavesOnlyWhenShown) {
    analyse();
    act("ShowGrouping");
    user_closes();
    const std::size_t shown = dialogs();
    rt::feval("AuxBoxsw", 0, {});
    ASSERT_EQ(dialogs(), shown + 1);
    EXPECT_EQ(last_dialog().kind, "msgbox");
    EXPECT_EQ(last_dialog().text, "The results window is not open: there is no text to save");
    ASSERT_FALSE(results_shown());
    act("CheckSig");
    EXPECT_TRUE(results_shown());
    EXPECT_EQ(text(tags::AuxResults), tests_text);
    fe().queue_file((work_ / "results.txt").string());
    rt::feval("AuxBoxsw", 0, {});
    EXPECT_EQ(file_bytes(work_ / "results.txt"),
              "Results from CVA/Manova \r\n \r\n\r\n"
              "Axis 1 Lambda= 0.0223 chisq=39.9267 df=8 p=3.30605e-06\r\n"
              "Axis 2 Lambda= 0.4428 chisq=8.5530 df=3 p=0.0358639 \r\n");
}

}  // namespace
