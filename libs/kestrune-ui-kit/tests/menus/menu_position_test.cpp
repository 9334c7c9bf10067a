/*
 * Checks how a product's menu placement is read from a JSON store, cached, saved and offered in a
 * settings row. PositionStore points the environment variable at a file in a temporary folder, so
 * it has to exist before a test first reads or saves. A harness supplies the context that holds
 * the cached placement, which is why a test takes a new harness when it wants the file read again.
 * PositionRow draws the settings row and works it by clicks, going through the same store. As a
 * result, true stands for menus in the header and false for a separate bar.
 */
#include "kestrune_ui_kit/menus/menu_position.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;

// A store under a temporary folder named by KESTRUNE_THEME_STORE.
struct PositionStore {
    // Members are built from top to bottom, each from the one above: the folder, the path inside
    // it, then the variable. They are destroyed in reverse, so the variable goes while the folder
    // still exists.
    test_support::TempDir dir{"kit-menu-position"};
    std::filesystem::path file = dir / "prefs" / "color-themes.json";
    test_support::ScopedEnv variable{"KESTRUNE_THEME_STORE", file.string()};
    // Construction writes neither the file nor its parent folder, so a test that skips put starts
    // with no store at all.
    void put(std::string_view text) {
        std::filesystem::create_directories(file.parent_path());
        test_support::write_file(file, text);
    }
};

TEST(MenuPosition, DefaultsAndCachesThenSavesTheSeparateBar) {
    PositionStore s;
    ui_toolkit::testing::Harness h;
    EXPECT_TRUE(menu_position(h.ctx, "ssh", true)) << "no store: the default";
    s.put(R"({"schemaVersion":1,"products":{"menu-position:ssh":"separate"}})");
    EXPECT_TRUE(menu_position(h.ctx, "ssh", true)) << "read once per run";

    ui_toolkit::testing::Harness fresh;
    // Built while s is still alive, so the variable now names this second folder and the save
    // below lands in empty.file.
    PositionStore empty;
    ASSERT_TRUE(save_menu_position(fresh.ctx, "ssh", false));
    EXPECT_FALSE(menu_position(fresh.ctx, "ssh", true));
    const auto entries = color_theme_store::parse(empty.file).value();
    EXPECT_EQ(entries.at("menu-position:ssh"), "separate");
    EXPECT_FALSE(entries.contains("@menu-position:ssh"));
    EXPECT_NE(test_support::read_file(empty.file).find("\"schemaVersion\": 1"), std::string::npos);

    auto refused = save_menu_position(fresh.ctx, "other", true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "unknown product");
}

TEST(MenuPosition, OnlyTheExactWordsCount) {
    const std::pair<std::string, bool> cases[] = {
        {R"("separate")", false}, {R"("header")", true}, {R"("Header")", true},
        {R"("Separate")", true},  {"1", true},           {"null", true},
    };
    for (const auto& [value, expected] : cases) {
        PositionStore s;
        // The value is pasted in as raw JSON, so 1 and null arrive as a number and a null, not as
        // strings. With true as the default, "header" and an unusable value give the same answer;
        // only the exact "separate" turns it to false.
        s.put(R"({"schemaVersion":1,"products":{"menu-position:ssh":)" + value + "}}");
        ui_toolkit::testing::Harness h;
        EXPECT_EQ(menu_position(h.ctx, "ssh", true), expected) << value;
    }
    PositionStore damaged;
    // Valid JSON, but an array instead of an object. The default passed is false this time, so an
    // answer fixed at true would show up.
    damaged.put("[]");
    ui_toolkit::testing::Harness h;
    EXPECT_FALSE(menu_position(h.ctx, "ssh", false)) << "a foreign store reads as the default";
}

// Some earlier builds wrote the entry with a leading "@" (and left the
// plain one an older build wrote): while it is there it is read first, and
// a save writes the plain entry and takes the "@" one away.
TEST(MenuPosition, TheEarlierAtEntryIsReadFirstAndASaveRemovesIt) {
    struct Case {
        const char* products;
        bool expected;
    };
    // In the fourth row the "@" entry is null, yet its presence still hides the plain "separate",
    // so the answer is the default, true. In the fifth, an "@" entry of ftp has no effect on ssh.
    const Case cases[] = {
        {R"({"@menu-position:ssh":"separate"})", false},
        {R"({"menu-position:ssh":"separate","@menu-position:ssh":"header"})", true},
        {R"({"menu-position:ssh":"header","@menu-position:ssh":"separate"})", false},
        {R"({"menu-position:ssh":"separate","@menu-position:ssh":null})", true},
        {R"({"@menu-position:ftp":"separate"})", true},
    };
    for (const auto& c : cases) {
        PositionStore s;
        s.put(std::string(R"({"schemaVersion":1,"products":)") + c.products + "}");
        ui_toolkit::testing::Harness h;
        EXPECT_EQ(menu_position(h.ctx, "ssh", true), c.expected) << c.products;
    }
    PositionStore s;
    s.put(R"({"schemaVersion":1,"products":{"@menu-position:ssh":"separate","@menu-position:ftp":"separate"}})");
    ui_toolkit::testing::Harness h;
    ASSERT_TRUE(save_menu_position(h.ctx, "ssh", true));
    const auto entries = color_theme_store::parse(s.file).value();
    EXPECT_EQ(entries.at("menu-position:ssh"), "header");
    EXPECT_FALSE(entries.contains("@menu-position:ssh"));
    EXPECT_EQ(entries.at("@menu-position:ftp"), "separate") << "another product's entry stays";
    // A new context and a default of false: the true below can only come from the saved "header".
    ui_toolkit::testing::Harness fresh;
    EXPECT_TRUE(menu_position(fresh.ctx, "ssh", false));
}

TEST(MenuPosition, TextsByLanguage) {
    EXPECT_EQ(menu_position_text("zh-hant").separate, "獨立選單列");
    EXPECT_EQ(menu_position_text("en").search, "Menu position");
    EXPECT_EQ(menu_position_text("ko").search, "메뉴 위치 선택");
    // An unknown code falls back to the Korean texts.
    EXPECT_EQ(menu_position_text("xx").title, "메뉴 위치");
    EXPECT_EQ(menu_position_text("zh-Hant").title, "메뉴 위치") << "codes compare exactly";
}

// The setting row through clicks: a failing save shows its message under
// the row until a later save succeeds.
struct PositionRow {
    ui_toolkit::testing::Harness h;
    // What the row returned in the last frame: empty when no placement was saved, otherwise the
    // new one. EXPECT_FALSE(changed) tests for empty, while EXPECT_EQ(changed, false) tests for a
    // saved separate bar.
    std::optional<MenuPosition> changed;
    ui_toolkit::FrameOutput out;
    void frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            ui.child(Rect{{0, 0}, {600, 300}}, ui_toolkit::Id::from("page"), [&](ui_toolkit::Ui& ui) {
                changed = menu_position_setting(ui, widget_theme(builtin_light_palette()), "ssh", "en", true);
            });
        });
    }
    // Searches the output of the last frame, so frame() must have run before. A missing label
    // records a failure but does not stop the test, which goes on with an empty rectangle.
    Rect node(std::string_view label) const {
        for (const auto& a : out.access)
            if (a.label == label) return a.rect;
        ADD_FAILURE() << "no " << label;
        return {};
    }
    // Two frames pass before the option is looked up, so that the opened list is in the output.
    // After the second click just one frame runs, because another would overwrite changed.
    void choose(std::string_view option) {
        h.click(node("Menu position").center());
        frame();
        frame();
        h.click(node(option).center());
        frame();
    }
};

TEST(MenuPosition, TheHeaderMenuCentreIsNoneUntilAHeaderIsDrawnThenItsLast) {
    ui_toolkit::testing::Harness h;
    EXPECT_FALSE(get_header_menu_center(h.ctx));
    h.frame([](ui_toolkit::Ui& ui) { remember_header_menu_center(ui, Rect{{0, 10}, {800, 44}}); });
    // Halfway between the top and bottom edges: (10 + 44) / 2 = 27. The second header gives (0 +
    // 30) / 2 = 15 and replaces it.
    EXPECT_EQ(get_header_menu_center(h.ctx), 27.0f);
    h.frame([](ui_toolkit::Ui& ui) { remember_header_menu_center(ui, Rect{{0, 0}, {800, 30}}); });
    EXPECT_EQ(get_header_menu_center(h.ctx), 15.0f);
}

TEST(MenuPosition, SettingRowReportsAFailedSaveUntilOneSucceeds) {
    PositionStore s;
    // A file where the store's folder should be: the save cannot create it.
    test_support::write_file(s.dir / "prefs", "blocker");
    PositionRow row;
    row.frame();
    row.choose("Separate menu bar");
    EXPECT_FALSE(row.changed);
    const auto message = menu_position_save_error(row.h.ctx, "ssh");
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->empty());
    EXPECT_TRUE(menu_position(row.h.ctx, "ssh", true)) << "the cache keeps the old value";

    // With the blocking file gone, the next save can create the folder under that name.
    std::filesystem::remove(s.dir / "prefs");
    row.choose("Separate menu bar");
    EXPECT_EQ(row.changed, false);
    EXPECT_FALSE(menu_position_save_error(row.h.ctx, "ssh"));
    EXPECT_EQ(color_theme_store::parse(s.file).value().at("menu-position:ssh"), "separate");
}

TEST(MenuPosition, PickingThePlacementAlreadyChosenWritesNothing) {
    PositionStore s;
    PositionRow row;
    row.frame();
    // There is no store and the default is the header, so this option is the current placement.
    row.choose("Menus in header");
    EXPECT_FALSE(row.changed);
    EXPECT_FALSE(std::filesystem::exists(s.file)) << "no store was written";
    row.choose("Separate menu bar");
    EXPECT_EQ(row.changed, false);
    // A rewrite with the same text would leave the contents equal, so the time of the last write
    // is compared as well.
    const auto written = std::filesystem::last_write_time(s.file);
    const std::string before = test_support::read_file(s.file);
    row.choose("Separate menu bar");
    EXPECT_FALSE(row.changed);
    EXPECT_EQ(test_support::read_file(s.file), before);
    EXPECT_EQ(std::filesystem::last_write_time(s.file), written);
}

// The open list stands on an opaque panel in its own layer, so the rows
// below never show through its choices.
TEST(MenuPosition, TheOpenListStandsOnAPanel) {
    PositionStore s;
    PositionRow row;
    row.frame();
    row.h.click(row.node("Menu position").center());
    row.frame();
    row.frame();
    const Rect header = row.node("Menus in header");
    const Rect separate = row.node("Separate menu bar");
    const auto surface = widget_theme(builtin_light_palette()).surface;
    ASSERT_GE(row.out.layers.size(), 2u);
    // One rectangle in the surface colour has to cover the centres of both options; a separate
    // background behind each option would not pass.
    bool panel = false;
    for (const auto& shape : row.out.layers.back().shapes)
        if (const auto* r = std::get_if<ui_toolkit::RectShape>(&shape.shape))
            panel = panel || (r->fill == surface && r->rect.contains(header.center()) &&
                              r->rect.contains(separate.center()));
    EXPECT_TRUE(panel);
}

TEST(MenuPosition, ReadOnlyFolderFailsTheSave) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    PositionStore s;
    // The folder must exist before its mode is set. Mode 0555 leaves no right to create a file in
    // it.
    std::filesystem::create_directories(s.file.parent_path());
    ::chmod(s.file.parent_path().c_str(), 0555);
    ui_toolkit::testing::Harness h;
    EXPECT_FALSE(save_menu_position(h.ctx, "ssh", false));
    ::chmod(s.file.parent_path().c_str(), 0755);
    // The same context is used again: a failed save does not block a later one.
    EXPECT_TRUE(save_menu_position(h.ctx, "ssh", false));
}

}  // namespace
}  // namespace kestrune_ui_kit
