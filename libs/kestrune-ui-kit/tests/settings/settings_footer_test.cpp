/*
 * Drives the settings footer by label: a fixture draws it, finds nodes in the accessibility
 * output, clicks their centres and draws again to collect the result. The footer keeps its
 * question and its note between frames in the harness context, so the number of frames between
 * clicks matters. Tests alter the fixture's input or clock between frames to move it from state to
 * state.
 */
#include "kestrune_ui_kit/settings/settings_footer.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// The input holds a pointer to the fixture's own texts, so the fixture has to stay where it was
// built.
struct FooterFixture {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    RestoreTexts texts{"Changes apply at once", "Defaults restored", "Restore this page?", "Reset", "Cancel"};
    FooterInput in{.restore_label = "Restore",
                   .restore_texts = &texts,
                   .done_label = "Done",
                   .selected = 0,
                   .window_id = ui_toolkit::Id::from("settings")};
    FooterResult result;
    ui_toolkit::FrameOutput out;

    // Replaces both the result and the output, so a one-frame result such as restore must be
    // checked before the next call.
    void frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) { result = footer(ui, colors, {{0, 500}, {700, 560}}, in); });
    }
    // Returns the first node with exactly this label, from the last frame drawn; an absent label
    // gives nullopt.
    std::optional<ui_toolkit::Rect> find(std::string_view label) const {
        for (const auto& node : out.access) {
            if (node.label == label) return node.rect;
        }
        return std::nullopt;
    }
    // Needs an earlier frame to find the target. The frame it draws afterwards is the one that
    // handles the click, so the result can be read straight away. A missing label ends only this
    // helper, not the calling test.
    void click(std::string_view label) {
        const auto rect = find(label);
        ASSERT_TRUE(rect.has_value()) << label;
        h.click(rect->center());
        frame();
    }
};

TEST(SettingsFooter, RestoreWithoutTextsActsAtOnce) {
    FooterFixture f;
    f.in.restore_texts = nullptr;
    f.frame();
    EXPECT_FALSE(f.find("Changes apply at once").has_value());
    f.click("Restore");
    EXPECT_TRUE(f.result.restore);
    EXPECT_FALSE(f.find("Restore this page?").has_value());
}

TEST(SettingsFooter, QuestionThenConfirmThenNoteForFourSeconds) {
    FooterFixture f;
    f.frame();
    EXPECT_TRUE(f.find("Changes apply at once").has_value());
    f.click("Restore");
    EXPECT_FALSE(f.result.restore) << "the click only asks";
    f.frame();
    ASSERT_TRUE(f.find("Restore this page?").has_value());
    // The question takes the place of the usual buttons instead of adding to them.
    EXPECT_FALSE(f.find("Done").has_value());
    f.frame();
    f.click("Reset");
    EXPECT_TRUE(f.result.restore);
    f.frame();
    EXPECT_FALSE(f.result.restore);
    EXPECT_TRUE(f.find("Defaults restored").has_value());
    EXPECT_TRUE(f.out.repaint_after.has_value()) << "the note ends without other input";

    // After 3.5 seconds the note still stands; 0.6 more makes 4.1, past its four seconds, and the
    // usual text returns.
    f.h.now += 3.5;
    f.frame();
    EXPECT_TRUE(f.find("Defaults restored").has_value());
    f.h.now += 0.6;
    f.frame();
    EXPECT_TRUE(f.find("Changes apply at once").has_value());
}

// No click is made on the confirm button: Enter alone must reach it through keyboard focus.
TEST(SettingsFooter, TheQuestionTakesFocusSoEnterConfirms) {
    FooterFixture f;
    f.frame();
    f.click("Restore");
    f.frame();  // the question's first frame asks for focus
    f.frame();
    f.h.key(ui_toolkit::Key::Enter);
    f.frame();
    EXPECT_TRUE(f.result.restore);
}

TEST(SettingsFooter, CancelAndPageSwitchDropTheQuestion) {
    FooterFixture f;
    f.frame();
    f.click("Restore");
    f.frame();
    f.click("Cancel");
    EXPECT_FALSE(f.result.restore);
    f.frame();
    EXPECT_TRUE(f.find("Done").has_value());

    f.click("Restore");
    // One frame on another page is enough to drop the question, so coming back to page 0 doesn't
    // bring it up again.
    f.in.selected = 1;
    f.frame();
    f.in.selected = 0;
    f.frame();
    EXPECT_FALSE(f.find("Restore this page?").has_value()) << "another page dropped the question";
}

// The action is passed by pointer, so changing its state shows in the next frame. State 0 is drawn
// but ignores clicks, 1 reports them, and 2 no longer shows the label.
TEST(SettingsFooter, PageActionStates) {
    FooterFixture f;
    PageAction action{"Import", false, 0};
    f.in.page_action = &action;
    f.frame();
    f.click("Import");
    EXPECT_FALSE(f.result.page_action) << "disabled";
    action.state = 1;
    f.frame();
    f.click("Import");
    EXPECT_TRUE(f.result.page_action);
    action.state = 2;
    f.frame();
    EXPECT_FALSE(f.find("Import").has_value());
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
