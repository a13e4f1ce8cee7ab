// The scripted front end that stands in for the user in tests and playback:
// answers in the order queued, Cancel, and an error when nothing is queued.
#include <gtest/gtest.h>

#include "runtime/error.hpp"
#include "runtime/scripted_frontend.hpp"

namespace {

// Each queued path is resolved against the base folder, normalised and split after its last
// separator: "../up.txt" under "/data/run" becomes folder "/data/" and name "up.txt", while an
// absolute path such as "/abs/c" ignores the base folder.
TEST(ScriptedFrontEnd, FileAnswersSplitIntoFolderAndName) {
    rt::ScriptedFrontEnd fe;
    fe.set_base_folder("/data/run");
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"sample.txt", "/data/run/", "sample.txt"},
        {"sub/../other/b.txt", "/data/run/other/", "b.txt"},
        {"/abs/c", "/abs/", "c"},
        {"../up.txt", "/data/", "up.txt"},
    };
    // All four answers are queued before any dialog is asked, so the loop below checks that they
    // come back in queue order, one per uiputfile call.
    for (const Case& c : cases) fe.queue_file(c.path);
    for (const Case& c : cases) {
        auto f = fe.uiputfile("*.*", "Save", rt::PutFileKind::replace);
        ASSERT_TRUE(f) << c.path;
        EXPECT_EQ(f->folder, c.folder) << c.path;
        EXPECT_EQ(f->name, c.name) << c.path;
        // The joined folder and name must already be in lexically normal form, with no "..", "."
        // or doubled separator left over.
        EXPECT_EQ(f->folder + f->name, std::filesystem::path(f->folder + f->name).lexically_normal().string());
    }
}

TEST(ScriptedFrontEnd, QueuesAnswerInOrderAndRefuseWhenEmpty) {
    rt::ScriptedFrontEnd fe;
    fe.queue_cancel();
    fe.queue_file("/x/a.txt");
    fe.queue_answer({"30"});
    fe.queue_answer_cancel();
    fe.queue_button("No");
    fe.queue_pick(0.5, -1, 3);
    fe.queue_pick_cancel();
    // pending() counts the queued answers of every kind together.
    EXPECT_EQ(fe.pending(), 7u);

    // A queued Cancel makes the dialog return an empty result instead of a file.
    EXPECT_FALSE(fe.uigetfile("*.txt", "Load"));  // Cancel first
    EXPECT_EQ(fe.uigetfile("*.txt", "Load")->name, "a.txt");
    auto a = fe.inputdlg({"Angle", "Steps"}, "Rotation", {"10", "3"});
    ASSERT_TRUE(a);
    // The answer gives only the first prompt a value, so the second keeps its default "3".
    EXPECT_EQ(*a, (std::vector<std::string>{"30", "3"}));  // unanswered prompts keep their defaults
    EXPECT_FALSE(fe.inputdlg({"Angle"}, "Rotation", {"10"}));
    EXPECT_EQ(fe.questdlg("Go on?", "Question", {"Yes", "No"}, "Yes"), "No");
    auto p = fe.ginput();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 0.5);
    EXPECT_EQ(p->button, 3);
    EXPECT_FALSE(fe.ginput());
    EXPECT_EQ(fe.pending(), 0u);

    // Once the queue is empty, each kind of dialog throws rt::Error instead of returning.
    EXPECT_THROW(fe.uigetfile("*.txt", "Load"), rt::Error);
    EXPECT_THROW(fe.inputdlg({"Angle"}, "Rotation", {"10"}), rt::Error);
    EXPECT_THROW(fe.questdlg("Go on?", "Question", {"Yes", "No"}, "Yes"), rt::Error);
    EXPECT_THROW(fe.ginput(), rt::Error);
    // A queued button that is not among the offered choices is also refused with rt::Error.
    fe.queue_button("Maybe");
    EXPECT_THROW(fe.questdlg("Go on?", "Question", {"Yes", "No"}, "Yes"), rt::Error);

    // Message boxes take nothing from the queue: they are recorded in shown() and passed to the
    // on_message callback, and clearing first makes shown() count only the two below.
    fe.clear_shown();
    std::vector<std::string> seen;
    fe.on_message([&](const rt::ShownDialog& d) { seen.push_back(d.kind + "|" + d.title + "|" + d.text); });
    fe.msgbox("Nothing calculated yet", "");
    fe.errordlg("Distance greater than 1", "Error Dialog");
    // Each entry is kind, title and text joined with "|", so the empty title gives "||".
    EXPECT_EQ(seen, (std::vector<std::string>{"msgbox||Nothing calculated yet",
                                              "errordlg|Error Dialog|Distance greater than 1"}));
    EXPECT_EQ(fe.shown().size(), 2u);
}

}  // namespace
