/*
 * Draws the ready-made rows for menu position and icon packages, and rows with a custom
 * description, and reads them back through the accessibility nodes and returned responses. A page
 * fixture owns the harness and draws whatever the test's callback adds; the icon fixture builds on
 * it with packages, input and a painting log. A click shows in the response of the next frame
 * only, while an opened or closed list is checked a frame later. Tests therefore choose between
 * the two-frame click helper and a bare click followed by one frame.
 */
#include "kestrune_ui_kit/settings/settings_kit_rows.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

// Role and label must both match, since a combo box and its list entry can carry the same text.
// The pointer refers into the given output, so it has to be looked up again once that output is
// replaced. No match gives null.
const ui_toolkit::AccessNode* kit_rows_node(const ui_toolkit::FrameOutput& out, ui_toolkit::AccessRole role,
                                            std::string_view label) {
    for (const auto& node : out.access)
        if (node.role == role && node.label == label) return &node;
    return nullptr;
}

// Counts by role alone; for list items, zero means the list is closed.
std::size_t kit_rows_count(const ui_toolkit::FrameOutput& out, ui_toolkit::AccessRole role) {
    std::size_t n = 0;
    for (const auto& node : out.access)
        n += node.role == role ? 1 : 0;
    return n;
}

// A 600-point page at the top left; its rows drawn by `draw`.
struct KitRowsPage {
    ui_toolkit::testing::Harness h;
    SettingsColors colors;
    float width = 600;

    // The callback is called anew in each layout pass, so whatever it assigns ends up with the
    // last pass's value.
    ui_toolkit::FrameOutput frame(const std::function<void(ui_toolkit::Ui&)>& draw) {
        return h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {width, 500}}, ui.make_id("page"), [&](ui_toolkit::Ui& page) { draw(page); });
        });
    }
    // Clicks the centre of a node found in `out`, then draws two frames.
    ui_toolkit::FrameOutput click(const ui_toolkit::AccessNode& node,
                                  const std::function<void(ui_toolkit::Ui&)>& draw) {
        // The centre is read before the frames are drawn, and the returned output is that of the
        // second frame. The response to the click itself is overwritten by then, so a test that
        // needs it clicks and draws by hand.
        h.click(node.rect.center());
        frame(draw);
        return frame(draw);
    }
};

// The labels are not in order of value: the first belongs to 2, the second to 1 and the third to
// 0. An unknown value such as 9 gets the first label, like 2.
TEST(SettingsKitRows, MenuPositionLabelsByValue) {
    const MenuPositionLabels labels{"자동", "헤더 안에 메뉴", "별도 메뉴 표시줄"};
    EXPECT_EQ(menu_position_label(1, labels), "헤더 안에 메뉴");
    EXPECT_EQ(menu_position_label(0, labels), "별도 메뉴 표시줄");
    EXPECT_EQ(menu_position_label(2, labels), "자동");
    EXPECT_EQ(menu_position_label(9, labels), "자동");
}

TEST(SettingsKitRows, MenuPositionRowOffersTwoEntriesAndReplacesAnUnofferedValue) {
    KitRowsPage p;
    const MenuPositionLabels labels{"first", "second", "third"};
    // 2 has a label but no entry in the list, so the box can show it without the user being able
    // to pick it again.
    std::uint8_t value = 2;
    ItemResponse last;
    const auto draw = [&](ui_toolkit::Ui& ui) { last = menu_position_row(ui, p.colors, "Menu", value, labels); };
    EXPECT_EQ(p.frame(draw).passes, 2);  // a new row is laid out twice
    auto out = p.frame(draw);
    const auto* combo = kit_rows_node(out, ui_toolkit::AccessRole::ComboBox, "first");
    ASSERT_NE(combo, nullptr);
    EXPECT_FLOAT_EQ(combo->rect.width(), 220);

    out = p.click(*combo, draw);
    EXPECT_EQ(kit_rows_count(out, ui_toolkit::AccessRole::ListItem), 2);
    const auto* second = kit_rows_node(out, ui_toolkit::AccessRole::ListItem, "second");
    const auto* third = kit_rows_node(out, ui_toolkit::AccessRole::ListItem, "third");
    ASSERT_TRUE(second && third);
    EXPECT_LT(second->rect.min.y, third->rect.min.y);  // value 1 first, then 0
    // With the current value not on offer, neither entry may appear selected.
    EXPECT_FALSE(*second->selected);
    EXPECT_FALSE(*third->selected);

    // Clicked by hand with one frame, because the changed flag is gone in the frame after.
    p.h.click(third->rect.center());
    p.frame(draw);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(last.control.changed);
    out = p.frame(draw);
    EXPECT_FALSE(last.control.changed);
    EXPECT_EQ(kit_rows_count(out, ui_toolkit::AccessRole::ListItem), 0);  // the list closed

    // Choosing the selected entry changes nothing.
    out = p.click(*kit_rows_node(out, ui_toolkit::AccessRole::ComboBox, "third"), draw);
    const auto* selected = kit_rows_node(out, ui_toolkit::AccessRole::ListItem, "third");
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(*selected->selected);
    // Value and flag are both checked: picking the entry already chosen must not be reported as a
    // change.
    p.h.click(selected->rect.center());
    p.frame(draw);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(last.control.changed);
}

// Starts with a current id that no package has. The icon callback captures this fixture, so it
// must not be copied or moved once built.
struct IconRowFixture {
    KitRowsPage p;
    std::vector<IconPackageChoice> packages{{"lucide", "Lucide"}, {"file:/packs/mono.json", "Mono"}};
    std::string current = "Gone";
    // Filled by the icon callback on each paint, with repeats and in paint order.
    std::vector<std::string> painted;  // the ids whose icon was painted
    IconPackageRowInput input;
    LayoutItemResponse last;

    IconRowFixture() {
        input.title = "아이콘 패키지";
        input.sample = "견본";
        input.section_key = ui_toolkit::Id::from("display");
        input.packages = packages;
        input.icon = [this](ui_toolkit::Painter&, ui_toolkit::Rect, std::string_view name, ui_toolkit::Color) {
            painted.emplace_back(name);
        };
    }
    void draw(ui_toolkit::Ui& ui) { last = settings_item_icon_package(ui, p.colors, input, current); }
    // Clears the log first, so it holds the paints of this frame alone.
    ui_toolkit::FrameOutput frame() {
        painted.clear();
        return p.frame([this](ui_toolkit::Ui& ui) { draw(ui); });
    }
    // Leaves the log as it is, so paints from the clicked frames add to those of the frame before.
    ui_toolkit::FrameOutput click(const ui_toolkit::AccessNode& node) {
        return p.click(node, [this](ui_toolkit::Ui& ui) { draw(ui); });
    }
};

TEST(SettingsKitRows, PickerWithAnUnknownCurrentNameSelectsNoEntry) {
    IconRowFixture f;
    f.frame();
    // The second frame is the one checked: a new row is laid out twice, which could log its icon
    // more than once.
    auto out = f.frame();
    const auto* combo = kit_rows_node(out, ui_toolkit::AccessRole::ComboBox, "Gone");
    ASSERT_NE(combo, nullptr);
    // An id without a package still appears, as its own label and as the name handed to the icon
    // callback.
    EXPECT_EQ(f.painted, std::vector<std::string>{"Gone"});  // the current package's icon, in the box

    out = f.click(*combo);
    for (const auto& package : f.packages) {
        const auto* entry = kit_rows_node(out, ui_toolkit::AccessRole::ListItem, package.name);
        ASSERT_NE(entry, nullptr) << package.name;
        EXPECT_FALSE(*entry->selected) << package.name;
        EXPECT_FLOAT_EQ(entry->rect.height(), 22);
    }
    // The list shows names while the stored value is an id, so choosing "Mono" must store the file
    // path.
    f.p.h.click(kit_rows_node(out, ui_toolkit::AccessRole::ListItem, "Mono")->rect.center());
    f.frame();
    EXPECT_EQ(f.current, "file:/packs/mono.json") << "the rows hand back ids, not names";
    EXPECT_TRUE(f.last.item.control.changed);
    out = f.frame();
    EXPECT_NE(kit_rows_node(out, ui_toolkit::AccessRole::ComboBox, "Mono"), nullptr) << "the box shows the name";
}

// Loading shuts the box only: the current name stays visible, the node is disabled and a click
// opens no list.
TEST(SettingsKitRows, PickerIsFadedAndShutWhileAPackageLoads) {
    IconRowFixture f;
    f.current = "lucide";
    f.input.loading = true;
    f.frame();
    auto out = f.frame();
    const auto* combo = kit_rows_node(out, ui_toolkit::AccessRole::ComboBox, "Lucide");
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->enabled);
    out = f.click(*combo);
    EXPECT_EQ(kit_rows_count(out, ui_toolkit::AccessRole::ListItem), 0);
    // The rest of the row is unaffected: its text is still described.
    EXPECT_NE(kit_rows_node(out, ui_toolkit::AccessRole::Label, "아이콘 패키지\n견본"), nullptr);
}

TEST(SettingsKitRows, SectionMessageIsASecondLineUnderTheSample) {
    IconRowFixture f;
    f.input.message = "패키지를 읽지 못했습니다";
    f.frame();
    f.frame();
    // Guards the access to the paragraphs below.
    ASSERT_TRUE(f.last.description);
    const auto& paragraphs = f.last.description->paragraphs;
    ASSERT_EQ(paragraphs.size(), 2U);
    EXPECT_FLOAT_EQ(paragraphs[0].offset.x, 96);  // room for the sample icons
    EXPECT_FLOAT_EQ(paragraphs[1].offset.x, 0);
    // The message starts no higher than the bottom of the first paragraph's laid-out text, so the
    // two can't overlap.
    EXPECT_GE(paragraphs[1].offset.y, paragraphs[0].galley->size.y);
    // Title (16) and 3 points above the description.
    EXPECT_FLOAT_EQ(f.last.description_at.x, 0);
    // Builds the same paragraphs without drawing, to check the formats: the message in the danger
    // colour, the sample in the faint one.
    const auto layout = icon_package_sample_layout(f.p.colors, "견본", f.input.message);
    EXPECT_EQ(layout[1].job.sections[0].format.color, f.p.colors.danger);
    EXPECT_EQ(layout[0].job.sections[0].format.color, f.p.colors.text_faint);
    EXPECT_FLOAT_EQ(layout[0].job.line_height, 18);
}

// A 200-wide page leaves 200 − 160 − 16 = 24 beside the text, so the 150-wide control goes below,
// even though title and description are empty. Empty text still counts as a column, which puts the
// control at 12 + 0 + 8 = 20.
TEST(SettingsKitRows, EmptyLaidOutRowStillHasATextColumnAndStacksWhenNarrow) {
    KitRowsPage p;
    p.width = 200;
    ui_toolkit::Rect control;
    LayoutItemResponse last;
    const auto draw = [&](ui_toolkit::Ui& ui) {
        last = item_with_layout(
            ui, p.colors, "", "", [](float) { return std::vector<DescriptionParagraph>{}; },
            [&](ui_toolkit::Ui& area) {
                control = area.allocate({150, 30});
                return ui_toolkit::Response{};
            });
    };
    p.frame(draw);
    p.frame(draw);
    // By the third frame the stacked size is remembered and one pass is enough.
    const auto out = p.frame(draw);
    EXPECT_EQ(out.passes, 1);
    // Stacked: at the left edge, 8 below an empty text block that starts 12 down.
    EXPECT_FLOAT_EQ(control.min.x, 0);
    EXPECT_FLOAT_EQ(control.min.y, 20);
    ASSERT_TRUE(last.description);
    EXPECT_TRUE(last.description->paragraphs.empty());
    EXPECT_FLOAT_EQ(last.description_at.y, 12);
}

TEST(SettingsKitRows, LoadRowShowsTheBusyStateAndIgnoresClicksWhileBusy) {
    KitRowsPage p;
    IconPackageLoadInput input{.title = "사용자 아이콘 패키지",
                               .description = "JSON 아이콘 패키지 파일을 불러와 목록 끝에 더합니다.",
                               .idle_label = "파일에서 불러오기…",
                               .busy_label = "불러오는 중…"};
    IconPackageLoadResult last;
    const auto draw = [&](ui_toolkit::Ui& ui) { last = settings_item_icon_package_load(ui, p.colors, input); };
    p.frame(draw);
    auto out = p.frame(draw);
    const auto* idle = kit_rows_node(out, ui_toolkit::AccessRole::Button, "파일에서 불러오기…");
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(idle->rect.height(), 28);
    // The press is reported in one frame only; the frame after must be clear again, or one click
    // would start loading repeatedly.
    p.h.click(idle->rect.center());
    p.frame(draw);
    EXPECT_TRUE(last.pressed);
    p.frame(draw);
    EXPECT_FALSE(last.pressed);

    input.loading = true;
    input.busy = true;
    p.frame(draw);
    out = p.frame(draw);
    const auto* busy = kit_rows_node(out, ui_toolkit::AccessRole::Button, "불러오는 중…");
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->enabled);
    EXPECT_TRUE(out.repaint);  // the spinner turns
    // The disabled button keeps its place and label, so this click really hits it and still
    // reports nothing.
    p.h.click(busy->rect.center());
    p.frame(draw);
    EXPECT_FALSE(last.pressed);

    // The load ended: the idle label again, and the row text's second line.
    input = {.title = input.title,
             .description = input.description,
             .message = "잘못된 파일",
             .idle_label = input.idle_label,
             .busy_label = input.busy_label};
    // The new input names neither loading nor busy, so both fall back to their defaults, and the
    // message is now set.
    p.frame(draw);
    out = p.frame(draw);
    EXPECT_NE(kit_rows_node(out, ui_toolkit::AccessRole::Button, "파일에서 불러오기…"), nullptr);
    // One paragraph for the description and one for the message, the second set in by 20.
    ASSERT_EQ(last.row.description->paragraphs.size(), 2U);
    EXPECT_FLOAT_EQ(last.row.description->paragraphs[1].offset.x, 20);
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
