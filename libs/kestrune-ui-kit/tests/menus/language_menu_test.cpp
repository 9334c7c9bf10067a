/*
 * Exercises the language menu, a button with a popup list, and the plain list of keyed choices.
 * The picker fixture keeps the latest frame's output and gathers picks over all its frames, so a
 * choice reported twice would show up. Rows are found through the accessibility output, which
 * exists for the list only while it is drawn, so a test opens the menu before it looks up a row.
 */
#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// A language menu placed at (500, 20) in an 800 by 600 window.
struct LanguagePicker {
    ui_toolkit::testing::Harness h;
    std::vector<std::string> choices = {"한국어", "English", "日本語"};
    // Index into choices. A pick is only recorded and never written back here, so the button keeps
    // its label and width through a test.
    std::size_t current = 1;
    menu::LanguageMenuOutput out;
    std::vector<std::size_t> picks;
    ui_toolkit::FrameOutput frame_out;
    void frame() {
        frame_out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{500, 20}, {800, 600}}, Id::from("lang-bar"), [&](ui_toolkit::Ui& ui) {
                out = menu::language_menu(ui, widget_theme(builtin_light_palette()), nullptr, choices, current,
                                          "Language");
            });
        });
        if (out.picked) picks.push_back(*out.picked);
    }
    // Two more frames follow the click, so that the list has finished opening or closing when the
    // test looks at it.
    void click(Vec2 p) {
        h.click(p);
        frame();
        frame();
    }
    // Label and checked state in drawing order; a row that states no selection counts as
    // unchecked.
    std::vector<std::pair<std::string, bool>> rows() const {
        std::vector<std::pair<std::string, bool>> r;
        for (const auto& a : frame_out.access)
            if (a.role == ui_toolkit::AccessRole::ListItem) r.emplace_back(a.label, a.selected.value_or(false));
        return r;
    }
    // A label that is not listed yields a default Rect, so its centre is no use as a click target
    // while the list is closed.
    Rect row(std::string_view label) const {
        for (const auto& a : frame_out.access)
            if (a.role == ui_toolkit::AccessRole::ListItem && a.label == label) return a.rect;
        return {};
    }
};

TEST(LanguageMenu, OpensToTheLeftPicksOnceAndCloses) {
    LanguagePicker f;
    f.frame();
    const Rect button = f.out.response.rect;
    // The seven bytes of "English" at 8 points each are 56, and 54 more make 110.
    EXPECT_FLOAT_EQ(button.width(), 7 * 8 + 54) << "\"English\" and the icon, gaps and chevron";
    EXPECT_FALSE(f.out.shown);
    f.click(button.center());
    ASSERT_TRUE(f.out.shown);
    // The list starts 200 left of the button's right edge, which is 90 left of the 110 wide button
    // itself, and 4 below it.
    EXPECT_FLOAT_EQ(f.out.list_rect.min.x, button.max.x - 200);
    EXPECT_FLOAT_EQ(f.out.list_rect.min.y, button.max.y + 4);
    EXPECT_GE(f.out.list_rect.width(), 190);
    EXPECT_EQ(f.rows(), (std::vector<std::pair<std::string, bool>>{{"한국어", false}, {"English", true}, {"日本語", false}}));

    f.click(f.row("日本語").center());
    // 日本語 is the third choice, so the pick is index 2.
    EXPECT_EQ(f.picks, std::vector<std::size_t>{2}) << "reported once";
    EXPECT_FALSE(f.out.shown);

    // The button toggles; Escape and a click elsewhere close without a pick.
    f.click(button.center());
    EXPECT_TRUE(f.out.shown);
    f.click(button.center());
    EXPECT_FALSE(f.out.shown);
    f.click(button.center());
    f.h.key(Key::Escape);
    f.frame();
    f.frame();
    EXPECT_FALSE(f.out.shown);
    f.click(button.center());
    // The bar starts at x 500, so this point is outside both the button and the list.
    f.click({50, 500});
    EXPECT_FALSE(f.out.shown);
    // Still the single pick from before: neither toggling, Escape nor the outside click added one.
    EXPECT_EQ(f.picks.size(), 1u);
}

TEST(LanguageMenu, CurrentBeyondTheListAndLongLists) {
    LanguagePicker f;
    // With three choices the valid indexes are 0 to 2. An index of 7 must give an empty label and
    // no checked row.
    f.current = 7;
    f.frame();
    EXPECT_FLOAT_EQ(f.out.response.rect.width(), 54) << "no text, icon and chevron kept";
    f.click(f.out.response.rect.center());
    for (const auto& [label, checked] : f.rows())
        EXPECT_FALSE(checked) << label;

    LanguagePicker many;
    many.choices.clear();
    for (int i = 0; i < 30; ++i)
        many.choices.push_back("lang " + std::to_string(i));
    many.frame();
    many.click(many.out.response.rect.center());
    // Thirty rows would need more room, so the height stops at 250 for the list plus 16, 266 in
    // all.
    EXPECT_FLOAT_EQ(many.out.list_rect.height(), 250 + 16) << "the list scrolls";
}

TEST(MenuChoices, KeyChoicesIgnoreTheCurrentEntry) {
    ui_toolkit::testing::Harness h;
    // Each pair is a key and the label shown for it; the result receives the key.
    const std::vector<std::pair<std::string, std::string>> entries = {{"light", "Light"}, {"dark", "Dark"}};
    std::optional<std::string> result;
    ui_toolkit::FrameOutput out;
    auto frame = [&] {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {200, 200}}, Id::from("keys-list"), [&](ui_toolkit::Ui& ui) {
                menu::key_choices(ui, entries, widget_theme(builtin_light_palette()), "dark", result);
            });
        });
    };
    frame();
    h.click({100, 33});  // "Dark", the current one
    frame();
    EXPECT_FALSE(result);
    h.click({100, 11});
    frame();
    EXPECT_EQ(result, "light");
}

}  // namespace
}  // namespace kestrune_ui_kit
