/*
 * Checks that stored view settings are brought into a valid form, that edits to a saved view are
 * detected, and that sorts and columns get their captions. normalize_presentation repairs one
 * presentation in place, and normalize_view_settings does the same for the current, saved and
 * working ones while also removing duplicates and a dangling active id. is_changed compares a
 * snapshot with the active saved view, so the tests normalise the saved snapshot first and then
 * change copies of it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vorlinth_monitoring/fleet_view.hpp"

namespace vorlinth_monitoring {
namespace {

using vorlinth_desktop_prefs::Column;
using vorlinth_desktop_prefs::ColumnPref;
using vorlinth_desktop_prefs::Presentation;

// NaN compares false with both bounds, so a plain clamp would let it through; it needs a check of
// its own.
constexpr float kFleetViewNan = std::numeric_limits<float>::quiet_NaN();

TEST(NormalizePresentation, ColumnsComeOutEightHostFirstHostAndStatusShownWidthsInRange) {
    struct Case {
        const char* what;
        std::vector<ColumnPref> given;
        std::vector<ColumnPref> expected;
    };
    auto defaults = vorlinth_desktop_prefs::default_columns();
    // Returns the default list with one column replaced, so a case states only what differs.
    auto with = [&](Column column, bool visible, float width) {
        auto columns = defaults;
        for (auto& entry : columns)
            if (entry.column == column) entry = {column, visible, width};
        return columns;
    };
    // Host is held to 120 to 640, while the Cpu and Group cases show an upper limit of 480 and a
    // lower one of 60. A width that is not finite becomes the column's default but leaves its
    // visibility alone, as the hidden Disk shows. In the first case Host moves to the front, the
    // first Cpu keeps its 100, and the missing columns follow in default order.
    const Case cases[] = {
        {"Cpu, Host, Cpu: the first Cpu stays, the rest are added with their defaults",
         {{Column::Cpu, true, 100}, {Column::Host, true, 300}, {Column::Cpu, false, 70}},
         {{Column::Host, true, 300},
          {Column::Cpu, true, 100},
          {Column::Group, true, 110},
          {Column::Status, true, 180},
          {Column::Memory, true, 90},
          {Column::Disk, true, 90},
          {Column::Network, true, 160},
          {Column::Updated, false, 110}}},
        {"an empty list is the default list", {}, defaults},
        {"a hidden Status is shown", with(Column::Status, false, 180), with(Column::Status, true, 180)},
        {"a hidden Host is shown", with(Column::Host, false, 240), with(Column::Host, true, 240)},
        {"Host 50 becomes 120", with(Column::Host, true, 50), with(Column::Host, true, 120)},
        {"Host 1000 becomes 640", with(Column::Host, true, 1000), with(Column::Host, true, 640)},
        {"Cpu 1000 becomes 480", with(Column::Cpu, true, 1000), with(Column::Cpu, true, 480)},
        {"Group 10 becomes 60", with(Column::Group, true, 10), with(Column::Group, true, 60)},
        {"a NaN width is the default", with(Column::Network, true, kFleetViewNan), defaults},
        {"an infinite width is the default", with(Column::Disk, false, std::numeric_limits<float>::infinity()),
         with(Column::Disk, false, 90)},
        {"a hidden Memory stays hidden", with(Column::Memory, false, 90), with(Column::Memory, false, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Presentation p;
        p.columns = c.given;
        normalize_presentation(p);
        EXPECT_EQ(p.columns, c.expected);
    }
}

TEST(NormalizePresentation, DetailWidthIsClampedOr360WhenNotFinite) {
    // Finite widths are clamped to 280 to 560. Negative infinity gives 360 rather than 280, so the
    // finite check has to come before the clamp.
    const std::pair<float, float> cases[] = {
        {1000, 560}, {100, 280}, {kFleetViewNan, 360}, {-std::numeric_limits<float>::infinity(), 360},
        {320, 320},  {280, 280}, {560, 560},
    };
    for (const auto& [given, expected] : cases) {
        Presentation p;
        p.detail_width = given;
        normalize_presentation(p);
        EXPECT_EQ(p.detail_width, expected) << given;
    }
}

TEST(NormalizeViewSettings, DuplicatesGoAndEveryPresentationIsNormalised) {
    using vorlinth_desktop_prefs::SavedView;
    using vorlinth_desktop_prefs::ViewSettings;
    using vorlinth_desktop_prefs::WorkingView;
    const auto a = vorlinth_domain::Uuid::new_v4();
    const auto b = vorlinth_domain::Uuid::new_v4();
    ViewSettings views;
    views.presentation.columns.clear();
    views.presentation.detail_width = kFleetViewNan;
    SavedView first{.id = a, .name = "first", .snapshot = {}};
    // A lone Cpu column is completed to eight with Host in front, so it is found at index 1
    // afterwards, with 1000 cut to 480.
    first.snapshot.presentation.columns = {{Column::Cpu, true, 1000}};
    SavedView again{.id = a, .name = "again", .snapshot = {}};
    // Two saved views share the id a; the different names show which one survives.
    views.saved = {first, again, {.id = b, .name = "b", .snapshot = {}}};
    WorkingView none_one{.active = std::nullopt, .snapshot = {}};
    none_one.snapshot.console = true;
    none_one.snapshot.presentation.detail_width = 10;
    WorkingView none_two{.active = std::nullopt, .snapshot = {}};
    // Working views are keyed by their active id, and an absent id is a key too. These four
    // entries hold two keys, so the first none and the first b remain, in that order.
    views.working = {none_one, {.active = b, .snapshot = {}}, none_two, {.active = b, .snapshot = {}}};
    views.active = vorlinth_domain::Uuid::new_v4();

    normalize_view_settings(views);
    EXPECT_EQ(views.presentation.columns, vorlinth_desktop_prefs::default_columns());
    EXPECT_EQ(views.presentation.detail_width, 360);
    // The size is asserted because the next lines index into the vector.
    ASSERT_EQ(views.saved.size(), 2u);
    EXPECT_EQ(views.saved[0].name, "first");
    EXPECT_EQ(views.saved[0].snapshot.presentation.columns[1], (ColumnPref{Column::Cpu, true, 480}));
    EXPECT_EQ(views.saved[0].snapshot.presentation.columns.size(), 8u);
    ASSERT_EQ(views.working.size(), 2u);
    EXPECT_TRUE(views.working[0].snapshot.console) << "the first of two absent keys is kept";
    EXPECT_EQ(views.working[0].snapshot.presentation.detail_width, 280);
    EXPECT_EQ(views.working[1].active, b);
    EXPECT_FALSE(views.active) << "an active id no saved view has is cleared";

    // Normalising again must keep an active id that a saved view has; clearing it each time would
    // also pass the check above.
    views.active = b;
    normalize_view_settings(views);
    EXPECT_EQ(views.active, b);
}

TEST(ViewSettingsIsChanged, OnlyAnActiveSavedViewCanBeChanged) {
    using vorlinth_desktop_prefs::ViewSettings;
    ViewSettings views;
    normalize_view_settings(views);
    vorlinth_desktop_prefs::ViewSnapshot edited;
    edited.query.search = "web";
    EXPECT_FALSE(views.is_changed(edited)) << "no active view";
    views.active = vorlinth_domain::Uuid::new_v4();
    EXPECT_FALSE(views.is_changed(edited)) << "an active id that names no saved view";

    const auto id = vorlinth_domain::Uuid::new_v4();
    vorlinth_desktop_prefs::ViewSnapshot saved;
    // The saved snapshot is normalised before it is stored, so the later differences come from the
    // edits alone.
    normalize_presentation(saved.presentation);
    views.saved.push_back({.id = id, .name = "Web", .snapshot = saved});
    views.active = id;
    auto current = saved;
    EXPECT_FALSE(views.is_changed(current));
    // The third and fourth entries after Host trade places. Column order counts as a change, and
    // undoing the move makes the snapshots equal again without a flag to reset.
    std::swap(current.presentation.columns[3], current.presentation.columns[4]);
    EXPECT_TRUE(views.is_changed(current)) << "a column moved up";
    std::swap(current.presentation.columns[3], current.presentation.columns[4]);
    EXPECT_FALSE(views.is_changed(current)) << "and back down again";

    // Each edit starts from a fresh copy of the saved snapshot, so one changed field must be
    // enough and no edit can hide behind another.
    const auto changed_by = [&](auto edit) {
        auto copy = saved;
        edit(copy);
        return views.is_changed(copy);
    };
    EXPECT_TRUE(changed_by([](auto& s) { s.console = true; }));
    // A group id that is present differs from no group filter, even when it is a default Uuid.
    EXPECT_TRUE(changed_by([](auto& s) { s.query.group = vorlinth_domain::Uuid{}; }));
    EXPECT_TRUE(changed_by([](auto& s) { s.query.status = vorlinth_desktop_prefs::Status::Offline; }));
    EXPECT_TRUE(changed_by([](auto& s) { s.query.descending = true; }));
    EXPECT_TRUE(changed_by([](auto& s) { s.presentation.grouped = true; }));
    EXPECT_TRUE(changed_by([](auto& s) { s.presentation.detail_width = 321; }));
    EXPECT_TRUE(changed_by([](auto& s) { s.presentation.layout = vorlinth_desktop_prefs::LayoutMode::Detail; }));
    EXPECT_TRUE(changed_by([](auto& s) { s.presentation.columns[2].width += 1; }));
}

TEST(FleetViewCaptions, SortAndColumnCaptions) {
    using vorlinth_desktop_prefs::Sort;
    // Sort and column captions are separate: sorting by Network reads "네트워크", while its column
    // reads "RX / TX".
    EXPECT_EQ(sort_source_caption(Sort::Attention), "확인 필요 서버");
    EXPECT_EQ(sort_source_caption(Sort::Name), "호스트");
    EXPECT_EQ(sort_source_caption(Sort::Cpu), "CPU");
    EXPECT_EQ(sort_source_caption(Sort::Memory), "RAM");
    EXPECT_EQ(sort_source_caption(Sort::Disk), "최대 디스크");
    EXPECT_EQ(sort_source_caption(Sort::Network), "네트워크");
    EXPECT_EQ(sort_source_caption(Sort::Updated), "마지막 갱신");
    EXPECT_EQ(column_caption(Column::Network), "RX / TX");
    EXPECT_EQ(column_caption(Column::Status), "상태");
}

}  // namespace
}  // namespace vorlinth_monitoring
