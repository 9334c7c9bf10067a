// The terminal theme choice headless: which cards a search and a source
// list, what a click writes, the source tabs' keys, and the cursor and
// effect lists.
#include "vorlinth_app_widgets/theme_preset_picker.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/terminal_choices.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::AccessRole;
using ui_toolkit::Ui;

// The numbers are stored preference values, not positions: the second entry holds 4 and the last
// one 3. A lookup that confused index and value would therefore give a different label in the
// tests below.
std::vector<ThemePrefChoice> theme_picker_test_choices() {
    return {{"기본 어두움", 0, {}}, {"앱 테마 따름", 4, {}}, {"미드나잇", 1, {}}, {"밝게", 2, {}}, {"고대비", 3, {}}};
}

// An entry without a catalogue theme is a built-in choice.
std::size_t theme_picker_built_in_count(const std::vector<ThemePresetEntry>& entries) {
    return static_cast<std::size_t>(std::ranges::count_if(entries, [](const auto& e) { return e.theme == nullptr; }));
}

TEST(ThemePresetEntries, SearchAndSourceDecideTheCards) {
    const auto choices = theme_picker_test_choices();
    const std::size_t catalogue = vorlinth_terminal::terminal_theme_catalogue().size();
    const auto all = theme_preset_entries("", ThemePresetSource::All, choices);
    ASSERT_EQ(all.size(), 5 + catalogue);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(all[i].label, choices[i].label) << "built-in choices first, in table order";

    // The built-in labels are Korean, yet these English words list all five, so the query is
    // matched against more than the label. The padded upper-case form must give the same result,
    // which covers trimming and case.
    for (const std::string_view query : {"basic", "default", "  BASIC "}) {
        SCOPED_TRACE(query);
        const auto listed = theme_preset_entries(query, ThemePresetSource::All, choices);
        EXPECT_EQ(theme_picker_built_in_count(listed), 5u);
        EXPECT_EQ(listed.size() - 5, vorlinth_terminal::find_terminal_themes(query).size());
    }
    // The second entry carries 4, the value from the table, and not its index 1.
    const auto defaults = theme_preset_entries("", ThemePresetSource::Default, choices);
    ASSERT_EQ(defaults.size(), 5u);
    EXPECT_EQ(defaults[1].pref, 4);

    // A catalogue source lists no built-in choices, and its entries carry kNoThemePref because a
    // preset is identified by its theme and not by a preference value.
    for (const auto& [source, name, badge] : {std::tuple{ThemePresetSource::Classic, "classic", "Classic \u00b7 "},
                                             std::tuple{ThemePresetSource::VsCode, "vscode", "VS Code \u00b7 "}}) {
        const auto listed = theme_preset_entries("", source, choices);
        EXPECT_EQ(theme_picker_built_in_count(listed), 0u);
        ASSERT_FALSE(listed.empty());
        for (const auto& entry : listed) {
            EXPECT_EQ(entry.theme->source, name);
            EXPECT_TRUE(entry.label.starts_with(badge)) << entry.label;
            EXPECT_EQ(entry.pref, kNoThemePref);
        }
    }
    EXPECT_TRUE(theme_preset_entries("no theme is called this", ThemePresetSource::All, choices).empty());
    EXPECT_EQ(theme_preset_source_of(9), ThemePresetSource::VsCode);
}

TEST(ThemePresetEntries, TheCurrentNameFallsBackToTheBuiltInChoice) {
    const auto choices = theme_picker_test_choices();
    const auto& first = vorlinth_terminal::terminal_theme_catalogue().front();
    // A known catalogue id wins over the preference value 1. An unknown id or none falls back to
    // the choice with that value: 3 finds the fifth entry, not the one at index 3. No choice has
    // the value 9, so the name is empty.
    EXPECT_EQ(theme_preset_current_name(first.id, 1, choices), first.name);
    EXPECT_EQ(theme_preset_current_name(std::string("unknown-id"), 1, choices), "미드나잇");
    EXPECT_EQ(theme_preset_current_name(std::nullopt, 3, choices), "고대비");
    EXPECT_EQ(theme_preset_current_name(std::nullopt, 9, choices), "");
}

// A headless window running `draw` in a 460-point wide region.
struct ThemePickerWindow {
    std::unique_ptr<ui_toolkit::Application> app;
    ui_toolkit::WindowHandle window{};
    // Called in each frame if set. A test can assign another function between frames to change
    // what the same window shows, while the application's state carries on.
    std::function<void(Ui&)> draw{};

    // The window callback captures this, so the object must stay at its address for as long as the
    // application runs.
    explicit ThemePickerWindow(bool dark = false) : app(test_shots::styled_headless_app(dark)) {
        window = app->open_window({.title = "theme picker", .size = {500, 520}}, [this](Ui& ui) {
            ui.child(ui_toolkit::Rect::from_min_size({20, 20}, {460, 480}), ui.make_id("picker"), [&](Ui& c) {
                if (draw) draw(c);
            });
        });
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i)
            app->step(true);
    }
    // Searches the output of the last frame, so at least one frame must have run. Look a node up
    // again after further frames and do not keep the pointer, since it refers into that output.
    const ui_toolkit::AccessNode* node(std::string_view label, AccessRole role) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label && n.role == role) return &n;
        return nullptr;
    }
    const ui_toolkit::AccessNode* first_starting(std::string_view prefix) const {
        for (const auto& n : app->last_output(window)->access)
            if (n.role == AccessRole::ListItem && n.label.starts_with(prefix)) return &n;
        return nullptr;
    }
    // Returns false for a null node, so wrapping a lookup in ASSERT_TRUE(click(...)) reports a
    // missing widget instead of crashing. The centre is copied before any frame runs, because the
    // node belongs to the output that the next frame replaces.
    bool click(const ui_toolkit::AccessNode* n,
               ui_toolkit::PointerButton button = ui_toolkit::PointerButton::Primary) {
        if (!n) return false;
        const auto at = n->rect.center();
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        app->input(window)->pointer_button(at, button, true, 0);
        // Press and release fall into separate frames, so the widget is drawn once with the button
        // held down.
        frames(1);
        app->input(window)->pointer_button(at, button, false, 0);
        frames(2);
        return true;
    }
    bool right_click(const ui_toolkit::AccessNode* n) { return click(n, ui_toolkit::PointerButton::Secondary); }
    // Both the press and the release are queued before the frames run, so no key is left held for
    // the next call.
    void key(ui_toolkit::Key key) {
        app->input(window)->push(ui_toolkit::KeyEvent{key, {}, true, false});
        app->input(window)->push(ui_toolkit::KeyEvent{key, {}, false, false});
        frames(2);
    }
};

TEST(ChooseTerminalThemePref, APresetStoresItsIdAndABuiltInChoiceClearsItAndReturnsItsValue) {
    ThemePickerWindow w;
    const auto choices = theme_picker_test_choices();
    std::optional<std::string> catalog_id;
    std::uint8_t current = 1;
    std::vector<std::uint8_t> returned;
    w.draw = [&](Ui& ui) {
        // The picker reports a built-in choice through its return value and a preset through
        // catalog_id. Only a real value is written back to current; storing kNoThemePref would
        // lose the built-in choice.
        const auto got = choose_terminal_theme_pref(ui, catalog_id, current, choices, "theme-test", false);
        if (got != kNoThemePref) {
            returned.push_back(got);
            current = got;
        }
    };
    w.frames();
    EXPECT_EQ(w.node("미드나잇", AccessRole::ListItem)->selected, std::optional(true));
    ASSERT_TRUE(w.click(w.first_starting("Classic \u00b7 ")));
    ASSERT_TRUE(catalog_id.has_value());
    EXPECT_TRUE(returned.empty()) << "a preset returns no built-in value";
    // current is still 1 here, so it is the stored preset id alone that takes the selection away
    // from the built-in card.
    EXPECT_EQ(w.node("미드나잇", AccessRole::ListItem)->selected, std::optional(false));
    EXPECT_NE(w.node("터미널 테마: " + vorlinth_terminal::find_terminal_theme(*catalog_id)->name, AccessRole::Label),
              nullptr);

    // Picking a built-in choice has to clear the id as well, or the preset would go on overriding
    // the returned 4.
    ASSERT_TRUE(w.click(w.node("앱 테마 따름", AccessRole::ListItem)));
    EXPECT_FALSE(catalog_id.has_value());
    EXPECT_EQ(returned, std::vector<std::uint8_t>{4});
}

// The system's opener replaced by a script that writes the address it was
// given into a file: what the picker opens is read back from there.
struct ThemePickerRecordingOpener {
    // Declared first because the members below use its path. Members are destroyed in reverse
    // order, so the environment is restored before the directory goes.
    test_support::TempDir bin{"theme-picker-opener"};
    // The temporary directory comes first, so its xdg-open is found before an installed one; the
    // system directories stay on the path for the mv that the script runs.
    test_support::ScopedEnv path{"PATH", bin.path().string() + ":/usr/bin:/bin"};
    test_support::ScopedEnv runtime{"XDG_RUNTIME_DIR", bin.path().string()};
    test_support::ScopedEnv browser{"BROWSER", std::nullopt};
    test_support::ScopedEnv capture{"KESTRUNE_CAPTURE", std::nullopt};

    ThemePickerRecordingOpener() {
        const auto script = bin / "xdg-open";
        // The script writes to a .part file and then renames it within the same directory. The
        // final name thus appears only with its whole content, and a reader that polls for it
        // cannot catch half an address.
        test_support::write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + (bin / "opened").string() +
                                             ".part' && mv '" + (bin / "opened").string() + ".part' '" +
                                             (bin / "opened").string() + "'\n");
        // Without the execute bits the script could not be started as a command.
        chmod(script.c_str(), 0755);
    }
    bool opened_anything() const { return std::filesystem::exists(bin / "opened"); }
    // Waits, within a generous bound, for the opener to have run.
    std::optional<std::string> opened() const {
        // The opener runs as a process of its own and may finish after the frame that started it,
        // hence the polling. If the file never appears the result is empty, which fails the
        // comparison with the expected address.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!opened_anything() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!opened_anything()) return std::nullopt;
        return test_support::read_file(bin / "opened");
    }
};

// Counts the menu items in the last frame; zero means that no menu with entries is showing.
std::size_t theme_picker_menu_entries(const ThemePickerWindow& w) {
    std::size_t entries = 0;
    for (const auto& n : w.app->last_output(w.window)->access)
        if (n.role == AccessRole::MenuItem) ++entries;
    return entries;
}

TEST(ChooseTerminalThemePref, APresetCardsMenuHoldsOneLinkThatOpensItsSourceWhenChosen) {
    // Set up before the window, so the changed environment is already in place when the
    // application starts.
    ThemePickerRecordingOpener opener;
    ThemePickerWindow w;
    const auto choices = theme_picker_test_choices();
    std::optional<std::string> catalog_id;
    w.draw = [&](Ui& ui) { choose_terminal_theme_pref(ui, catalog_id, 0, choices, "theme-menu", false); };
    w.frames();
    ASSERT_TRUE(w.click(w.node("Classic", AccessRole::RadioButton)));
    // The first classic preset with a web address, and one without.
    const vorlinth_terminal::TerminalTheme* linked = nullptr;
    const vorlinth_terminal::TerminalTheme* unlinked = nullptr;
    // The empty query brings the themes of several sources, so the others are skipped. A linked
    // classic preset is required further down, while unlinked may stay null and its check is then
    // left out.
    for (const auto* theme : vorlinth_terminal::find_terminal_themes("")) {
        if (theme->source != "classic") continue;
        if (theme->source_url.starts_with("https://")) {
            if (!linked) linked = theme;
        } else if (!unlinked) {
            unlinked = theme;
        }
    }
    ASSERT_NE(linked, nullptr);
    const std::string label = "Classic \u00b7 " + linked->name;
    const auto* card = w.node(label, AccessRole::ListItem);
    ASSERT_NE(card, nullptr) << label;

    ASSERT_TRUE(w.right_click(card));
    EXPECT_FALSE(catalog_id.has_value()) << "the menu's click chooses nothing";
    const auto* link = w.node(label, AccessRole::MenuItem);
    ASSERT_NE(link, nullptr) << "the menu holds the card's text";
    EXPECT_EQ(theme_picker_menu_entries(w), 1u) << "one link, nothing else";
    EXPECT_FALSE(opener.opened_anything()) << "opening the menu opens no link";

    ASSERT_TRUE(w.click(link));
    // The newline comes from the script's printf. The call waits for the opener, so the address is
    // compared only once it has been written completely.
    EXPECT_EQ(opener.opened(), linked->source_url + "\n");
    EXPECT_EQ(theme_picker_menu_entries(w), 0u) << "the menu closes";
    EXPECT_FALSE(catalog_id.has_value());

    // A preset without a web address, and a built-in choice, have no menu.
    if (unlinked) {
        ASSERT_TRUE(w.right_click(w.node("Classic \u00b7 " + unlinked->name, AccessRole::ListItem)));
        EXPECT_EQ(theme_picker_menu_entries(w), 0u) << unlinked->source_url;
    }
    // The Classic tab lists no built-in choices, so the test returns to all sources before looking
    // for one.
    ASSERT_TRUE(w.click(w.node("전체", AccessRole::RadioButton)));
    ASSERT_TRUE(w.right_click(w.node("미드나잇", AccessRole::ListItem)));
    EXPECT_EQ(theme_picker_menu_entries(w), 0u);
}

TEST(ChooseTerminalThemePref, TheSourceTabsFollowArrowsHomeAndEndAndAreKeptPerId) {
    ThemePickerWindow w;
    const auto choices = theme_picker_test_choices();
    std::optional<std::string> catalog_id;
    w.draw = [&](Ui& ui) { choose_terminal_theme_pref(ui, catalog_id, 0, choices, "theme-keys", false); };
    w.frames();
    ASSERT_TRUE(w.click(w.node("VS Code", AccessRole::RadioButton)));
    EXPECT_EQ(w.node("VS Code", AccessRole::RadioButton)->selected, std::optional(true));
    EXPECT_EQ(w.node("기본 어두움", AccessRole::ListItem), nullptr) << "no built-in choice under a catalogue source";
    // The click left the keyboard where it was; Tab brings it past the
    // search field to the first source tab, and Left from there wraps to
    // the last.
    w.key(ui_toolkit::Key::ArrowRight);
    EXPECT_EQ(w.node("VS Code", AccessRole::RadioButton)->selected, std::optional(true)) << "no tab holds the keys";
    w.key(ui_toolkit::Key::Tab);
    w.key(ui_toolkit::Key::Tab);
    w.key(ui_toolkit::Key::ArrowLeft);
    EXPECT_EQ(w.node("VS Code", AccessRole::RadioButton)->selected, std::optional(true));
    // "VS Code" was already selected before the arrows, so this step is what proves the wrap: only
    // from the last tab does Right lead to the first.
    w.key(ui_toolkit::Key::ArrowRight);
    EXPECT_EQ(w.node("전체", AccessRole::RadioButton)->selected, std::optional(true)) << "Right wraps to the first";
    w.key(ui_toolkit::Key::ArrowLeft);
    EXPECT_EQ(w.node("VS Code", AccessRole::RadioButton)->selected, std::optional(true));
    // Home selects the first tab and Right then moves to the second, whose heading counts the five
    // built-in cards.
    w.key(ui_toolkit::Key::Home);
    w.key(ui_toolkit::Key::ArrowRight);
    EXPECT_EQ(w.node("기본", AccessRole::RadioButton)->selected, std::optional(true));
    EXPECT_NE(w.node("터미널 테마 \u00b7 5", AccessRole::Label), nullptr);
    w.key(ui_toolkit::Key::End);
    EXPECT_EQ(w.node("VS Code", AccessRole::RadioButton)->selected, std::optional(true));

    // Another picker id starts at "전체"; this one still shows "VS Code".
    w.draw = [&](Ui& ui) { choose_terminal_theme_pref(ui, catalog_id, 0, choices, "theme-other", false); };
    w.frames();
    EXPECT_EQ(w.node("전체", AccessRole::RadioButton)->selected, std::optional(true));
    // Returning to the first id must bring back its own tab, so the tab is remembered outside the
    // draw function, which was replaced in between.
    w.draw = [&](Ui& ui) { choose_terminal_theme_pref(ui, catalog_id, 0, choices, "theme-keys", false); };
    w.frames();
    EXPECT_EQ(w.node("VS Code", AccessRole::RadioButton)->selected, std::optional(true));
}

TEST(ChooseTerminalThemePref, ShownLightAndDark) {
    for (const bool dark : {false, true}) {
        ThemePickerWindow w(dark);
        const auto choices = theme_picker_test_choices();
        std::optional<std::string> catalog_id;
        w.draw = [&](Ui& ui) { choose_terminal_theme_pref(ui, catalog_id, 0, choices, "theme-shot", false); };
        w.frames(3);
        // With no preset id and the value 0, the first built-in card is the selected one.
        EXPECT_EQ(w.node("기본 어두움", AccessRole::ListItem)->selected, std::optional(true));
        test_shots::save_widget_shot(*w.app->screenshot(w.window, 1), dark ? "theme-picker-dark" : "theme-picker-light");
    }
}

TEST(TerminalChoices, LabelsInKoreanAndEnglish) {
    using vorlinth_desktop_prefs::TermCursorPref;
    using vorlinth_desktop_prefs::TermEffectPref;
    EXPECT_EQ(terminal_cursor_label(TermCursorPref::Block), "블록");
    EXPECT_EQ(terminal_cursor_label(TermCursorPref::Bar), "막대");
    EXPECT_EQ(terminal_cursor_label(TermCursorPref::Underline), "밑줄");
    EXPECT_EQ(terminal_effect_label(TermEffectPref::Crt), "브라운관");
    // The language is shared by the whole process. It is set back to Korean at the end because
    // other tests find widgets by their Korean labels, and EXPECT carries on after a failure, so
    // that last line is still reached.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(terminal_cursor_label(TermCursorPref::Bar), "Bar");
    EXPECT_EQ(terminal_effect_label(TermEffectPref::Glow), "Glow");
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
}

}  // namespace
}  // namespace vorlinth_app_widgets
