/*
 * Exercises saved fleet views: how names are accepted, and how unsaved edits survive a switch
 * between views. A snapshot is built from the live MonitoringState and apply_view writes one back
 * into it, while ViewSettings holds the saved views, the active id and the working entries. A
 * switch has to stash before it applies, because applying overwrites the very edits that the stash
 * reads.
 */
#include <gtest/gtest.h>

#include "vorlinth_monitoring/fleet_view.hpp"
#include "vorlinth_monitoring/monitoring_state.hpp"
#include "vorlinth_monitoring/saved_views.hpp"

namespace vorlinth_monitoring {
namespace {

using vorlinth_desktop_prefs::ViewSettings;

std::string saved_views_repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(ViewNames, TrimmedLengthControlAndCaseInsensitiveUniqueness) {
    ViewSettings views;
    // The name is stored trimmed, and the new view becomes the active one.
    const auto web = save_new_view(views, " Web ", {});
    ASSERT_TRUE(web);
    EXPECT_EQ(views.saved.at(0).name, "Web");
    EXPECT_EQ(views.active, *web);
    EXPECT_EQ(save_new_view(views, "web", {}).error(), kViewNameTakenMessage);
    EXPECT_EQ(views.saved.size(), 1u) << "a refused name changes nothing";
    EXPECT_EQ(views.active, *web);
    EXPECT_TRUE(rename_active_view(views, "WEB")) << "its own name does not count";
    EXPECT_EQ(views.saved.at(0).name, "WEB");

    struct Case {
        std::string name;
        std::optional<std::string_view> error;
    };
    // The limit is 40 characters, not bytes: 가 takes three bytes in UTF-8, so 40 of them pass with
    // 120 bytes. Trimming comes before counting, which lets 40 letters with spaces and a line
    // break around them pass. WEB is already taken at this point, yet its full-width form is
    // accepted, so the comparison ignores case but not width.
    const Case cases[] = {
        {saved_views_repeat("가", 40), std::nullopt},
        {saved_views_repeat("가", 41), kViewNameLengthMessage},
        {saved_views_repeat("a", 41), kViewNameLengthMessage},
        {"  " + saved_views_repeat("a", 40) + "\n", std::nullopt},
        {"a\tb", kViewNameLengthMessage},
        {"a\u0085b", kViewNameLengthMessage},
        {"   ", kViewNameLengthMessage},
        {"", kViewNameLengthMessage},
        {"ＷＥＢ", std::nullopt},
        {"Straße", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = validate_view_name(views, c.name, std::nullopt);
        if (c.error) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error(), *c.error);
        } else {
            EXPECT_TRUE(result);
        }
    }
    // Lower-casing letter by letter would end this name in σ, while the name compared with it ends
    // in ς; the match depends on the word-final rule.
    ASSERT_TRUE(save_new_view(views, "ΣΟΦΟΣ", {}));
    EXPECT_EQ(validate_view_name(views, "σοφος", std::nullopt).error(), kViewNameTakenMessage)
        << "full lower-casing, final sigma included";
}

// Plays the page that owns the monitoring state and switches views in the order the tests rely on.
struct SavedViewsPage {
    MonitoringState monitoring{false, {}, std::nullopt};
    // Runs before a test takes a snapshot or indexes the columns.
    SavedViewsPage() { normalize_view_settings(monitoring.fleet.views); }
    auto& views() { return monitoring.fleet.views; }
    // Compares with a snapshot built on the spot, so an edit made directly in the preferences
    // counts without being reported.
    bool changed() { return views().is_changed(build_view_snapshot(monitoring)); }
    // The menu's choice of a saved view.
    void choose(const vorlinth_domain::Uuid& id) {
        stash_working_view(monitoring);
        for (const auto& view : views().saved)
            if (view.id == id) {
                // view refers into the state that apply_view is about to change, so the snapshot
                // is copied out first.
                const auto snapshot = view.snapshot;
                apply_view(monitoring, id, snapshot);
            }
    }
    void choose_working(std::size_t index) {
        // Copied before the stash, which may change the working list and so make the index or a
        // reference into it stale.
        const auto entry = views().working.at(index);
        stash_working_view(monitoring);
        apply_view(monitoring, entry.active, entry.snapshot);
    }
};

TEST(WorkingViews, UnsavedChangesWaitUnderTheirViewsKey) {
    SavedViewsPage page;
    const auto a = *save_new_view(page.views(), "A", build_view_snapshot(page.monitoring));
    // This edit goes into B as it is saved, so B starts out unchanged and leaves no working entry
    // when A is chosen.
    page.monitoring.preferences.search = "b-only";
    const auto b = *save_new_view(page.views(), "B", build_view_snapshot(page.monitoring));

    page.choose(a);
    EXPECT_EQ(page.monitoring.preferences.search, "");
    EXPECT_TRUE(page.views().working.empty()) << "B was unchanged: nothing kept";
    page.monitoring.preferences.tag = "edited";
    EXPECT_TRUE(page.changed()) << "변경됨";

    // Leaving A with its edited tag creates the entry, keyed by A's id.
    page.choose(b);
    EXPECT_EQ(page.monitoring.preferences.search, "b-only");
    EXPECT_EQ(page.monitoring.preferences.tag, "");
    ASSERT_EQ(page.views().working.size(), 1u);
    EXPECT_EQ(working_view_label(page.views(), page.views().working[0]), "A") << "작업 중인 보기 labelled with A";
    EXPECT_FALSE(page.changed());

    page.choose_working(0);
    EXPECT_EQ(page.views().active, a);
    EXPECT_EQ(page.monitoring.preferences.tag, "edited") << "the changes come back";
    EXPECT_TRUE(page.changed());
    EXPECT_EQ(page.views().working.size(), 1u) << "applying a working view keeps its entry";

    // The edits become part of A's saved snapshot, so its working entry has nothing left to hold
    // and is removed.
    save_active_view_changes(page.views(), build_view_snapshot(page.monitoring));
    EXPECT_FALSE(page.changed());
    EXPECT_TRUE(page.views().working.empty());
}

TEST(WorkingViews, TheDefaultViewIsKeptUnderTheAbsentKey) {
    SavedViewsPage page;
    const auto saved = *save_new_view(page.views(), "Saved", build_view_snapshot(page.monitoring));
    // With no active id the default view is current, and its edits are stashed under an absent
    // key.
    page.views().active.reset();
    page.monitoring.preferences.search = "unsaved";
    page.monitoring.fleet.table_scroll = {40, 300};
    page.monitoring.fleet.detail_open = true;
    page.choose(saved);
    ASSERT_EQ(page.views().working.size(), 1u);
    EXPECT_FALSE(page.views().working[0].active);
    EXPECT_EQ(working_view_label(page.views(), page.views().working[0]), kDefaultViewName);
    EXPECT_EQ(page.monitoring.fleet.table_scroll, TableScroll{}) << "another filter scrolls back to the top";
    EXPECT_FALSE(page.monitoring.fleet.detail_open);

    page.monitoring.fleet.table_scroll = {5, 6};
    // Grouping belongs to the presentation, not the filter, so choosing the view again resets it
    // without moving the scroll.
    page.monitoring.fleet.views.presentation.grouped = true;
    page.choose(saved);
    EXPECT_EQ(page.monitoring.fleet.table_scroll, (TableScroll{5, 6})) << "the same filter keeps the scroll";
    EXPECT_FALSE(page.monitoring.fleet.views.presentation.grouped) << "the presentation is replaced whole";
}

TEST(WorkingViews, DeletingTheActiveViewKeepsTheShape) {
    SavedViewsPage page;
    page.monitoring.preferences.os = "Linux";
    page.views().presentation.layout = vorlinth_desktop_prefs::LayoutMode::Detail;
    // A changed column order makes the final comparison notice if deleting put the columns back to
    // their defaults.
    std::swap(page.views().presentation.columns[2], page.views().presentation.columns[3]);
    const auto id = *save_new_view(page.views(), "Linux", build_view_snapshot(page.monitoring));
    page.monitoring.preferences.tag = "x";
    // Stashing without switching leaves an entry for the view that is about to be deleted.
    stash_working_view(page.monitoring);
    ASSERT_EQ(page.views().working.size(), 1u);
    // Taken after the tag edit, so the unsaved "x" must survive the deletion too, not just what
    // was saved.
    const auto before = build_view_snapshot(page.monitoring);

    delete_active_view(page.views());
    EXPECT_TRUE(page.views().saved.empty());
    EXPECT_FALSE(page.views().active);
    EXPECT_TRUE(page.views().working.empty()) << "its working entry went with it";
    EXPECT_EQ(build_view_snapshot(page.monitoring), before) << "filter, columns and layout as they were";
    (void)id;
}

}  // namespace
}  // namespace vorlinth_monitoring
