/*
 * Feeds hand-built announcements to select_notices and apply_notice_action and compares the ids
 * picked, the marks recorded and the return values. The two functions meet in shared state: an
 * action writes to the marks and to the set of handled ids, and selection reads both to decide
 * what stays hidden. The day is passed in as text, so these results do not depend on the clock.
 * The last test covers how that day text is worked out from a time and an offset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrune_ui_kit/notices/selection.hpp"

namespace kestrune_ui_kit {
namespace {

// The title is fixed because no check here reads it; a case differs only in id, style, level and
// start. Without a start the entry counts as undated, which the popup and bottom choices treat
// differently from a readable date.
Announcement selection_entry(std::string id, AnnouncementStyle style, AnnouncementLevel level = AnnouncementLevel::Info,
                             std::optional<std::string> starts = std::nullopt) {
    Announcement a;
    a.id = std::move(id);
    a.title = "T";
    a.style = style;
    a.level = level;
    a.starts_at = std::move(starts);
    return a;
}

// Keeps the order of the list, so comparing against a vector checks the ranking as well as which
// entries were picked.
std::vector<std::string> selection_ids(const std::vector<Announcement>& list) {
    std::vector<std::string> out;
    for (const Announcement& a : list) out.push_back(a.id);
    return out;
}

constexpr std::string_view selection_today = "2025-03-07";

TEST(NoticeSelection, StacksKeepThreePlacesInLevelOrder) {
    using enum AnnouncementStyle;
    // The four banners share one level, so they stay in feed order. The toasts are listed info,
    // urgent, update, so the expected urgent, update, info can only come from ranking by level.
    const std::vector list{selection_entry("b1", Banner), selection_entry("b2", Banner), selection_entry("b3", Banner),
                           selection_entry("b4", Banner), selection_entry("t-info", Toast),
                           selection_entry("t-urgent", Toast, AnnouncementLevel::Urgent),
                           selection_entry("t-update", Toast, AnnouncementLevel::Update)};
    AnnouncementMarks marks;
    marks.dismissed = {"b2"};
    const auto picked = select_notices(list, marks, {}, selection_today);
    EXPECT_EQ(selection_ids(picked.banners), (std::vector<std::string>{"b1", "b3"}))
        << "the hidden second keeps its place: the fourth is not considered";
    EXPECT_EQ(selection_ids(picked.toasts), (std::vector<std::string>{"t-urgent", "t-update", "t-info"}));
    EXPECT_FALSE(picked.popup);
    EXPECT_FALSE(picked.bottom);

    // A handled id keeps its place just as a dismissed one does. With b1 handled, the three places
    // are still b1, b2 and b3, so b2 and b3 are shown and b4 is not.
    const auto handled = select_notices(list, {}, {"b1", "t-urgent"}, selection_today);
    EXPECT_EQ(selection_ids(handled.banners), (std::vector<std::string>{"b2", "b3"}));
    EXPECT_EQ(selection_ids(handled.toasts), (std::vector<std::string>{"t-update", "t-info"}));
}

TEST(NoticeSelection, ThePopupIsTheLatestStartAndARefusedOneIsNotReplaced) {
    using enum AnnouncementStyle;
    // The earlier popup has the higher level and comes first in the feed, so picking "late" shows
    // that the start decides ahead of both. "soon" cannot be read as a date and loses to either
    // real start. A plain date and a date with a time are compared with each other.
    const std::vector list{selection_entry("early", Popup, AnnouncementLevel::Urgent, "2025-03-01"),
                           selection_entry("late", Popup, AnnouncementLevel::Info, "2025-03-05T10:00Z"),
                           selection_entry("unread-date", Popup, AnnouncementLevel::Info, "soon")};
    EXPECT_EQ(select_notices(list, {}, {}, selection_today).popup->id, "late");

    AnnouncementMarks snoozed;
    snoozed.snoozed = {{"late", std::string(selection_today)}};
    EXPECT_FALSE(select_notices(list, snoozed, {}, selection_today).popup)
        << "the latest is hidden today: no other candidate is tried";
    // Only the stored day changes here. A snooze hides the popup while its day equals today, so an
    // old entry may stay in the marks without effect.
    snoozed.snoozed = {{"late", "2025-03-06"}};
    EXPECT_EQ(select_notices(list, snoozed, {}, selection_today).popup->id, "late") << "yesterday's snooze";
    EXPECT_FALSE(select_notices(list, {}, {"late"}, selection_today).popup);

    // The {} given as the level of "b-later" is the enum's zero value, not the default argument.
    const std::vector undated{selection_entry("first", Popup), selection_entry("second", Popup),
                              selection_entry("b-first", Bottom), selection_entry("b-later", Bottom, {}, "2025-01-01")};
    const auto picked = select_notices(undated, {}, {}, selection_today);
    EXPECT_EQ(picked.popup->id, "first") << "of two without a start, the earlier in the feed";
    EXPECT_EQ(picked.bottom->id, "b-later") << "a readable start beats a missing one";
    AnnouncementMarks bottom_snoozed;
    bottom_snoozed.snoozed = {{"b-later", std::string(selection_today)}};
    EXPECT_EQ(select_notices(undated, bottom_snoozed, {}, selection_today).bottom->id, "b-later")
        << "snoozes do not hide the bottom banner";
    AnnouncementMarks bottom_dismissed;
    bottom_dismissed.dismissed = {"b-later"};
    EXPECT_FALSE(select_notices(undated, bottom_dismissed, {}, selection_today).bottom);
}

TEST(NoticeActions, WhatEachActionRecords) {
    using enum AnnouncementStyle;
    using namespace notice_action;
    // One row is one action on a fresh announcement "a". The dismissed and read lists are compared
    // in full, while for snoozes only the number of entries is checked.
    struct Case {
        const char* name;
        AnnouncementStyle presentation;
        AnnouncementLevel level;
        NoticeAction action;
        // Expected return value: true in exactly the rows where a mark is recorded, so a caller
        // can tell from it whether the marks differ from before.
        bool changed;
        std::deque<std::string> dismissed;
        std::deque<std::string> read;
        std::size_t snoozes;
    } cases[] = {
        {"close an info toast", Toast, AnnouncementLevel::Info, Close{}, true, {"a"}, {}, 0},
        {"close an urgent card", Banner, AnnouncementLevel::Urgent, Close{}, false, {}, {}, 0},
        {"close the popup", Popup, AnnouncementLevel::Info, Close{}, false, {}, {}, 0},
        {"open a banner", Banner, AnnouncementLevel::Urgent, Open{"https://x/y"}, true, {"a"}, {"a"}, 0},
        {"open the popup", Popup, AnnouncementLevel::Info, Open{"https://x/y"}, true, {}, {"a"}, 1},
        {"hide the popup today", Popup, AnnouncementLevel::Info, HideToday{}, true, {}, {}, 1},
        {"a banner expires", Banner, AnnouncementLevel::Info, Expired{}, false, {}, {}, 0},
    };
    // Marks and handled start empty for each row, so nothing recorded by one action can satisfy
    // the next row's expectations.
    for (const Case& c : cases) {
        AnnouncementMarks marks;
        std::unordered_set<std::string> handled;
        const Announcement a = selection_entry("a", c.presentation, c.level);
        EXPECT_EQ(apply_notice_action(a, c.presentation, c.action, marks, handled, selection_today), c.changed)
            << c.name;
        // Holds even in the rows that record no mark, such as closing an urgent banner: the
        // handled set alone then keeps the notice away.
        EXPECT_TRUE(handled.contains("a")) << c.name << ": handled for the rest of the run";
        EXPECT_EQ(marks.dismissed, c.dismissed) << c.name;
        EXPECT_EQ(marks.read, c.read) << c.name;
        EXPECT_EQ(marks.snoozed.size(), c.snoozes) << c.name;
    }

    // From here the marks are shared between calls, so a repeat meets what the first call left:
    // the id already dismissed, or a snooze already stored for that day.
    AnnouncementMarks marks;
    std::unordered_set<std::string> handled;
    const Announcement toast = selection_entry("a", Toast);
    EXPECT_TRUE(apply_notice_action(toast, Toast, Close{}, marks, handled, selection_today));
    EXPECT_FALSE(apply_notice_action(toast, Toast, Close{}, marks, handled, selection_today)) << "not repeated";
    const Announcement popup = selection_entry("p", Popup);
    EXPECT_TRUE(apply_notice_action(popup, Popup, HideToday{}, marks, handled, selection_today));
    EXPECT_FALSE(apply_notice_action(popup, Popup, HideToday{}, marks, handled, selection_today)) << "twice a day";
    // A new day counts as a change, and it replaces the day in the popup's entry; the list checked
    // next still holds one entry, not two.
    EXPECT_TRUE(apply_notice_action(popup, Popup, HideToday{}, marks, handled, "2025-03-08"));
    EXPECT_EQ(marks.snoozed, (std::vector<SnoozeEntry>{{"p", "2025-03-08"}}));
}

TEST(NoticeActions, TheLocalDayFollowsTheOffset) {
    const std::int64_t at_15 = 1'741'359'600;  // 2025-03-07 15:00 UTC
    const std::int64_t at_03 = 1'741'316'400;  // 2025-03-07 03:00 UTC
    // The offset is in minutes east of UTC. 15:00 plus 540 minutes is exactly midnight, already
    // the 8th; 03:00 minus 300 minutes is 22:00 on the 6th. Time 0 with offset -1 is 23:59 on the
    // last day of 1969.
    struct Case {
        std::int64_t seconds;
        std::int32_t offset;
        std::string_view day;
    } cases[] = {
        {at_15, 540, "2025-03-08"}, {at_15, 0, "2025-03-07"}, {at_03, -300, "2025-03-06"},
        {at_03, 0, "2025-03-07"},   {0, -1, "1969-12-31"},     {-50, 0, "1970-01-01"},
        {951'782'400, 0, "2000-02-29"},
    };
    for (const Case& c : cases) EXPECT_EQ(local_day_text_at(c.seconds, c.offset), c.day) << c.seconds << " " << c.offset;
    // This call reads the real clock, so only the length of a YYYY-MM-DD text can be checked.
    EXPECT_EQ(local_day_text(0).size(), 10u);
}

}  // namespace
}  // namespace kestrune_ui_kit
