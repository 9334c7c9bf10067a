/*
 * Opens the column menu in a popup, clicks its entries by label and checks what it writes into the
 * stored widths. The fixture hands its own columns, widths and mode to the menu in each frame, so
 * a test changes a field and runs another frame to see the effect.
 */
#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/lists/table_view.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::Vec2;

// The column menu open in a popup at (100, 100).
struct ColumnMenu {
    ui_toolkit::testing::Harness h;
    const Id popup = Id::from("column-menu");
    std::vector<TableColumn> columns = {
        {.title = "Name", .default_width = 300},
        {.title = "Size", .default_width = 80, .hideable = true},
        {.title = "Date", .default_width = 120, .hideable = true},
    };
    // None of these equals its column's default, so a reset is visible: 222 becomes 80 and 333
    // becomes 120.
    std::vector<ColumnWidth> widths = {{111, true}, {222, true}, {333, true}};
    bool fixed = false;
    TableStyle style{};
    ui_toolkit::FrameOutput out;
    bool opened = false;
    ColumnMenu() {
        frame();
        frame();
    }
    void frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            // The popup is opened in the first frame only. Opening it each time would bring it
            // back after an entry or Escape closed it.
            if (!std::exchange(opened, true)) ui.open_popup(popup);
            ui.popup(popup, {100, 100}, [&](ui_toolkit::Ui& ui) {
                columns::visibility_menu(ui, popup, columns, fixed, style, "Reset widths", widths);
            });
        });
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> l;
        for (const auto& a : out.access)
            if (a.role == ui_toolkit::AccessRole::MenuItem) l.push_back(a.label);
        return l;
    }
    // Two frames follow the click, so both its effect and the output after it are in place when
    // the test looks.
    void click(std::string_view label) {
        for (const auto& a : out.access)
            if (a.label == label) h.click(a.rect.center());
        frame();
        frame();
    }
    bool open() const { return !h.window.interaction.popups.empty(); }
};

TEST(ColumnMenu, TogglesHideableColumnsAndResetsWidths) {
    ColumnMenu f;
    EXPECT_EQ(f.labels(), (std::vector<std::string>{"Size", "Date", "Reset widths"}));
    f.click("Date");
    EXPECT_FALSE(f.widths[2].visible);
    EXPECT_FLOAT_EQ(f.widths[2].width, 333) << "a hidden column keeps its width";
    EXPECT_TRUE(f.open()) << "the menu stays open";
    f.click("Reset widths");
    EXPECT_FLOAT_EQ(f.widths[0].width, 111) << "fitted: the first column is never reset";
    EXPECT_FLOAT_EQ(f.widths[1].width, 80);
    EXPECT_FLOAT_EQ(f.widths[2].width, 120);
    EXPECT_FALSE(f.widths[2].visible) << "present flags are left alone";
    EXPECT_FALSE(f.open());

    ColumnMenu fixed;
    // In the fixed mode the first column has a stored width of its own, so the reset takes it from
    // 111 to 300.
    fixed.fixed = true;
    fixed.frame();
    fixed.click("Reset widths");
    EXPECT_FLOAT_EQ(fixed.widths[0].width, 300);
}

TEST(ColumnMenu, NoHideableColumnsEscapeAndShortEntries) {
    ColumnMenu plain;
    for (auto& c : plain.columns)
        c.hideable = false;
    plain.frame();
    EXPECT_EQ(plain.labels(), (std::vector<std::string>{"Reset widths"}));

    ColumnMenu esc;
    esc.h.key(Key::Escape);
    esc.frame();
    EXPECT_FALSE(esc.open());
    EXPECT_FLOAT_EQ(esc.widths[1].width, 222);

    ColumnMenu short_list;
    // Date now has no stored width, so the menu leaves it out and the reset stops at Size.
    short_list.widths.resize(2);
    short_list.frame();
    EXPECT_EQ(short_list.labels(), (std::vector<std::string>{"Size", "Reset widths"}));
    short_list.click("Reset widths");
    EXPECT_FLOAT_EQ(short_list.widths[1].width, 80);
}

}  // namespace
}  // namespace kestrune_ui_kit
