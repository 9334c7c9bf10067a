// The shared terminal font controls headless: the stepper's limits and
// steps, and the family picker's closed text, list, search and result.
#include "vorlinth_app_widgets/font_controls.hpp"

#include <gtest/gtest.h>

#include "ui_toolkit/application.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::AccessRole;
using ui_toolkit::Ui;

// A headless window running `draw` in a region at (20, 20).
struct FontControlsWindow {
    std::unique_ptr<ui_toolkit::Application> app;
    ui_toolkit::WindowHandle window{};
    // May be empty; the window then draws an empty region. A test sets it after construction,
    // before its first frame.
    std::function<void(Ui&)> draw{};

    // The window's callback holds this, so the struct has to stay where it was built for as long
    // as the app lives.
    explicit FontControlsWindow(bool dark = false) : app(test_shots::styled_headless_app(dark)) {
        window = app->open_window({.title = "font controls", .size = {500, 500}}, [this](Ui& ui) {
            ui.child(ui_toolkit::Rect::from_min_size({20, 20}, {400, 440}), ui.make_id("controls"), [&](Ui& c) {
                if (draw) draw(c);
            });
        });
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i)
            app->step(true);
    }
    // Returns a copy, which stays valid when later frames replace the output. The role is part of
    // the search because a closed picker and its list entry can carry the same label.
    std::optional<ui_toolkit::AccessNode> node(std::string_view label, AccessRole role) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label && n.role == role) return n;
        return std::nullopt;
    }
    // Draws first so the position is current, then presses and releases in separate frames, as a
    // real click would arrive. The result only says whether the node was found: a click on a
    // disabled button also returns true.
    bool click(std::string_view label, AccessRole role) {
        frames();
        const auto n = node(label, role);
        if (!n) return false;
        const auto at = n->rect.center();
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
        frames(1);
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
        frames(2);
        return true;
    }
};

TEST(FontSizeStepper, HalfPointStepsClampedToNineAndTwentyTwo) {
    struct Case {
        float size;
        bool larger;
        float after;
    };
    for (const auto& c : std::vector<Case>{{9.3f, false, 9}, {9, false, 9}, {12.5f, true, 13}, {21.8f, true, 22},
                                           {22, true, 22}, {30, false, 22}, {4, true, 9}})
        EXPECT_FLOAT_EQ(font_size_step(c.size, c.larger), c.after) << c.size << (c.larger ? " up" : " down");
}

TEST(FontSizeStepper, TheButtonsDisableAtTheLimitsAndTheValueShowsOneDecimal) {
    FontControlsWindow w;
    float size = 9.3f;
    // The stepper changes size through the reference, and the test can also set it between frames.
    w.draw = [&](Ui& ui) { show_font_size_stepper(ui, size); };
    w.frames();
    EXPECT_TRUE(w.node("9.3", AccessRole::Label));
    const auto box = w.node("글자 작게", AccessRole::Button);
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->rect.width(), 30);
    ASSERT_TRUE(w.click("글자 작게", AccessRole::Button));
    EXPECT_FLOAT_EQ(size, 9) << "clamped, not 8.8";
    w.frames();
    EXPECT_FALSE(w.node("글자 작게", AccessRole::Button)->enabled);
    // click() finds the disabled button and returns true, so the unchanged size below is the real
    // check.
    ASSERT_TRUE(w.click("글자 작게", AccessRole::Button));
    EXPECT_FLOAT_EQ(size, 9) << "a disabled button does nothing";
    EXPECT_TRUE(w.node("글자 크게", AccessRole::Button)->enabled);
    // Set from outside to reach the upper limit without clicking; the next frames have to pick it
    // up.
    size = 22;
    w.frames();
    EXPECT_FALSE(w.node("글자 크게", AccessRole::Button)->enabled);
    EXPECT_TRUE(w.node("22.0", AccessRole::Label));
    test_shots::save_widget_shot(*w.app->screenshot(w.window, 1), "font-size-stepper-at-22");
}

// Three families; "Iosevka Term" and "JetBrains Mono" hold "mono" and
// "term" in different cases.
MonoFontChoices font_controls_choices(bool loaded) {
    // Leaves fonts null, which stands for a scan that hasn't finished; automatic's name is known
    // even then.
    if (!loaded) return {.automatic_name = "JetBrains Mono"};
    auto set = std::make_shared<vorlinth_terminal_view::SystemFontSet>();
    for (const char* name : {"DejaVu Sans Mono", "Iosevka Term", "JetBrains Mono"})
        set->mono_families.push_back({name, {}});
    return {.fonts = std::move(set), .automatic_name = "JetBrains Mono"};
}

TEST(MonoFontPicker, SearchIgnoresTheCaseOfLatinLetters) {
    const auto choices = font_controls_choices(true);
    // An empty search matches each family, and the matches keep the order of the font set.
    EXPECT_EQ(mono_font_matches(choices, "").size(), 3u);
    EXPECT_EQ(mono_font_matches(choices, "MONO"), (std::vector<std::string>{"DejaVu Sans Mono", "JetBrains Mono"}));
    EXPECT_EQ(mono_font_matches(choices, "term"), std::vector<std::string>{"Iosevka Term"});
    EXPECT_TRUE(mono_font_matches(choices, "nothing like it").empty());
    EXPECT_TRUE(mono_font_matches(font_controls_choices(false), "").empty()) << "nothing before the scan";
}

TEST(MonoFontPicker, ChoosingChangesTheFamilyOnlyWhenItDiffers) {
    FontControlsWindow w;
    std::optional<std::string> family;
    bool changed = false;
    const auto choices = font_controls_choices(true);
    // Collected with |= because one click runs several frames and the picker may report the change
    // in just one of them; a plain assignment would lose it in the next frame.
    w.draw = [&](Ui& ui) { changed |= show_mono_font_picker(ui, "test-font", 220, family, choices); };
    w.frames();
    ASSERT_TRUE(w.node("자동 · JetBrains Mono", AccessRole::ComboBox)) << "the closed text names automatic's font";
    ASSERT_TRUE(w.click("자동 · JetBrains Mono", AccessRole::ComboBox));
    // Label is the entry in the open list and ComboBox the closed control, which is how the checks
    // below tell the two apart.
    EXPECT_EQ(w.node("자동", AccessRole::Label)->selected, std::optional(true));
    test_shots::save_widget_shot(*w.app->screenshot(w.window, 1), "mono-font-picker-open");
    ASSERT_TRUE(w.click("자동", AccessRole::Label));
    EXPECT_FALSE(changed) << "automatic again is no change";

    ASSERT_TRUE(w.click("자동 · JetBrains Mono", AccessRole::ComboBox));
    ASSERT_TRUE(w.click("Iosevka Term", AccessRole::Label));
    EXPECT_TRUE(changed);
    EXPECT_EQ(family, std::optional<std::string>("Iosevka Term"));
    EXPECT_FALSE(w.node("Iosevka Term", AccessRole::Label)) << "the list closed";
    EXPECT_TRUE(w.node("Iosevka Term", AccessRole::ComboBox));

    // The flag only ever gathers, so it is cleared before the next choice is judged.
    changed = false;
    ASSERT_TRUE(w.click("Iosevka Term", AccessRole::ComboBox));
    EXPECT_EQ(w.node("Iosevka Term", AccessRole::Label)->selected, std::optional(true));
    ASSERT_TRUE(w.click("Iosevka Term", AccessRole::Label));
    EXPECT_FALSE(changed) << "the chosen font again is no change";
    ASSERT_TRUE(w.click("Iosevka Term", AccessRole::ComboBox));
    ASSERT_TRUE(w.click("자동", AccessRole::Label));
    EXPECT_TRUE(changed);
    // Automatic is stored as no family at all, not as the name of the font it stands for.
    EXPECT_FALSE(family);
}

// The search "zzz" matches no family, yet the automatic entry has to stay in the list, so there is
// a way back whatever was typed.
TEST(MonoFontPicker, AFailedSearchLeavesAutomaticAndTheSpinnerShowsWhileLoading) {
    for (const bool loaded : {true, false}) {
        FontControlsWindow w;
        std::optional<std::string> family;
        const auto choices = font_controls_choices(loaded);
        // Writes the search text under the id the picker uses, in each frame and before the picker
        // draws, so it is in place in whichever frame the list opens. If the picker builds that id
        // differently, this text no longer reaches it.
        w.draw = [&](Ui& ui) {
            // The search text as the picker keeps it.
            ui.ctx().memory().insert<std::string>(ui.make_id("test-font").with("test-font").with("os-mono-search"),
                                                  std::string("zzz"));
            show_mono_font_picker(ui, "test-font", 220, family, choices);
        };
        ASSERT_TRUE(w.click("자동 · JetBrains Mono", AccessRole::ComboBox));
        EXPECT_TRUE(w.node("자동", AccessRole::Label)) << loaded;
        // The spinner is recognised by its role, so the whole access list is searched.
        bool spinner = false;
        for (const auto& n : w.app->last_output(w.window)->access)
            spinner |= n.role == AccessRole::ProgressBar;
        EXPECT_EQ(spinner, !loaded) << "the spinner only while the list loads";
        // While loading there are no families to show; with a loaded set it is the search that
        // keeps these names out.
        for (const char* name : {"DejaVu Sans Mono", "Iosevka Term", "JetBrains Mono"})
            EXPECT_FALSE(w.node(name, AccessRole::Label)) << name;
        test_shots::save_widget_shot(*w.app->screenshot(w.window, 1),
                                     std::string("mono-font-picker-no-match-") + (loaded ? "loaded" : "loading"));
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
