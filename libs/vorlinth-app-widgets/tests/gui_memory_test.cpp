// The GUI-memory entries screens hand to each other.
#include "vorlinth_app_widgets/gui_memory.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Id;

// Puts `n` in the last byte, so different numbers give different ids and equal numbers give the
// same one.
vorlinth_domain::Uuid gui_memory_session(std::uint8_t n) {
    vorlinth_domain::Uuid id;
    id.bytes[15] = n;
    return id;
}

TEST(GuiMemory, TheDensityIsNoneUntilTheFramePublishesIt) {
    // Every test here starts with a Context of its own, so no entry is left over from another
    // test.
    ui_toolkit::Context ctx;
    EXPECT_FALSE(current_density(ctx));
    set_density(ctx, vorlinth_desktop_prefs::Density::Compact);
    EXPECT_EQ(current_density(ctx), vorlinth_desktop_prefs::Density::Compact);
}

TEST(GuiMemory, TerminalFocusKeysAreKeptPerSessionAndFoundByWidget) {
    ui_toolkit::Context ctx;
    const std::vector<vorlinth_domain::Uuid> sessions{gui_memory_session(1), gui_memory_session(2),
                                                      gui_memory_session(3)};
    // The second session gets no key, and the third gets two in a row, to cover a missing entry
    // and an overwritten one.
    set_terminal_focus_key(ctx, sessions[0], Id::from("terminal-a"));
    set_terminal_focus_key(ctx, sessions[2], Id::from("terminal-c"));
    set_terminal_focus_key(ctx, sessions[2], Id::from("terminal-c2"));
    EXPECT_EQ(terminal_focus_key(ctx, sessions[0]), Id::from("terminal-a"));
    EXPECT_FALSE(terminal_focus_key(ctx, sessions[1]));
    EXPECT_EQ(terminal_focus_key(ctx, sessions[2]), Id::from("terminal-c2")) << "overwritten";
    // The answer is an index into the `sessions` list passed in, not an id: "terminal-c2" belongs
    // to sessions[2].
    EXPECT_EQ(session_of_terminal_focus_key(ctx, sessions, Id::from("terminal-c2")), 2u);
    // Once replaced, the old key leads to no session, so a widget that is gone can't be taken for
    // the current terminal.
    EXPECT_FALSE(session_of_terminal_focus_key(ctx, sessions, Id::from("terminal-c")));
}

TEST(GuiMemory, EachHostEditorSeesItsOwnConnectionTestUntilCleared) {
    ui_toolkit::Context ctx;
    const auto edited = gui_memory_session(7);
    // An all-zero id must not meet the new host's entry.
    const vorlinth_domain::Uuid zero{};
    auto running = std::make_shared<vorlinth_ssh::HostConnectionTestSlot>();
    // nullopt is the key of the new host's editor, which has no id yet; an existing host is found
    // by its Uuid.
    set_host_connection_test(ctx, std::nullopt, running);
    EXPECT_EQ(get_host_connection_test(ctx, std::nullopt), running) << "the same shared record";
    EXPECT_EQ(get_host_connection_test(ctx, edited), nullptr);
    EXPECT_EQ(get_host_connection_test(ctx, zero), nullptr);

    // What the test task writes, the editor reads through its entry.
    running->outcome = vorlinth_ssh::HostConnectionTestOutcome::connected(42);
    // Found although nothing was set again after the write: the entry holds the same slot as
    // `running`, not a copy of it.
    EXPECT_EQ(get_host_connection_test(ctx, std::nullopt)->get(), vorlinth_ssh::HostConnectionTestOutcome::connected(42));

    // A second entry is present while the first is cleared, to show that clearing touches only the
    // key it is given.
    set_host_connection_test(ctx, edited, std::make_shared<vorlinth_ssh::HostConnectionTestSlot>());
    clear_host_connection_test(ctx, std::nullopt);
    EXPECT_EQ(get_host_connection_test(ctx, std::nullopt), nullptr);
    EXPECT_NE(get_host_connection_test(ctx, edited), nullptr) << "another editor's test stays";
    // One owner is left, the local pointer. If the memory still held the slot the count would be
    // 2.
    EXPECT_EQ(running.use_count(), 1) << "clearing lets the record go";
}

TEST(GuiMemory, ASecondDragOfTheSameItemKeepsTheFirstOutlineUntilCleared) {
    ui_toolkit::Context ctx;
    EXPECT_FALSE(get_catalog_drag_outline(ctx));
    CatalogDragOutline first{
        .title = "web-01", .item = {7}, .card = {{0, 0}, {100, 40}}, .grab_offset = {5, 6}, .icon = AppIcon::FolderUp};
    set_catalog_drag_outline(ctx, first);
    // Same item, different title and grab point: a second set for item 7 must change neither, so
    // the title stays "web-01" and the offset's x stays 5, not 50.
    CatalogDragOutline again = first;
    again.title = "renamed";
    again.grab_offset = {50, 6};
    set_catalog_drag_outline(ctx, again);
    ASSERT_TRUE(get_catalog_drag_outline(ctx));
    EXPECT_EQ(get_catalog_drag_outline(ctx)->title, "web-01");
    EXPECT_EQ(get_catalog_drag_outline(ctx)->grab_offset.x, 5);
    // Only the item decides whether an outline is replaced; with 8 in place of 7 the new one is
    // stored.
    CatalogDragOutline other = first;
    other.item = {8};
    other.title = "db";
    set_catalog_drag_outline(ctx, other);
    EXPECT_EQ(get_catalog_drag_outline(ctx)->title, "db") << "another item replaces it";
    clear_catalog_drag_outline(ctx);
    EXPECT_FALSE(get_catalog_drag_outline(ctx));
}

// A take function returns the stored request and removes it, so the first call after a set gets it
// and the next gets nothing.
TEST(GuiMemory, OneShotRequestsAreTakenOnceAndWidgetMemoryHasItsDefaults) {
    ui_toolkit::Context ctx;
    EXPECT_FALSE(take_open_account_request(ctx));
    request_open_account(ctx);
    EXPECT_EQ(take_open_account_request(ctx), true);
    EXPECT_FALSE(take_open_account_request(ctx));

    set_hosts_group_armed_focus_cancel(ctx);
    // The failed take must also leave the other row's mark in place, which the next line relies
    // on.
    EXPECT_FALSE(take_vault_armed_focus_cancel(ctx)) << "the two armed rows have keys of their own";
    EXPECT_EQ(take_hosts_group_armed_focus_cancel(ctx), true);
    set_vault_armed_focus_cancel(ctx);
    EXPECT_EQ(take_vault_armed_focus_cancel(ctx), true);
    EXPECT_FALSE(take_vault_armed_focus_cancel(ctx));

    set_builtin_theme_picked(ctx, 4);
    // Stored through this library's setter and taken through the UI kit's function, so both have
    // to use the same entry.
    EXPECT_EQ(kestrune_ui_kit::take_builtin_theme_picked(ctx), 4);
    EXPECT_FALSE(kestrune_ui_kit::take_builtin_theme_picked(ctx)) << "a second persist stores the selection again";

    const Id rail = Id::from("rail-region");
    // With nothing stored the getter answers false, and the entry belongs to one region id:
    // setting it for `rail` leaves "other-region" at the default.
    EXPECT_FALSE(get_rail_tabs_icon_only(ctx, rail));
    set_rail_tabs_icon_only(ctx, rail, true);
    EXPECT_TRUE(get_rail_tabs_icon_only(ctx, rail));
    EXPECT_FALSE(get_rail_tabs_icon_only(ctx, Id::from("other-region")));

    // A row that was never measured has width 0, not an empty optional, so callers can use the
    // number directly.
    EXPECT_EQ(get_card_buttons_width(ctx, Id::from("row")), 0.0f);
    set_card_buttons_width(ctx, Id::from("row"), 96.5f);
    EXPECT_EQ(get_card_buttons_width(ctx, Id::from("row")), 96.5f);

    EXPECT_FALSE(sftp_filter_open(ctx, 0));
    // The number is part of the key: opening filter 1 leaves filter 0 closed.
    set_sftp_filter_open(ctx, 1, true);
    EXPECT_FALSE(sftp_filter_open(ctx, 0));
    EXPECT_EQ(sftp_filter_open(ctx, 1), true);
}

}  // namespace
}  // namespace vorlinth_app_widgets
