#include <gtest/gtest.h>

#include <string>

#include "kestrune_ui_kit/announcements/marks.hpp"

namespace kestrune_ui_kit {
namespace {

TEST(AnnouncementMarksQueue, TheNewestIsNotRepeatedAnOlderOneMovesAndFiftyStay) {
    std::deque<std::string> q;
    EXPECT_TRUE(remember_seen_id(q, " a "));
    EXPECT_TRUE(remember_seen_id(q, "b"));
    EXPECT_FALSE(remember_seen_id(q, "b")) << "already the newest";
    EXPECT_TRUE(remember_seen_id(q, "a"));
    EXPECT_EQ(q, (std::deque<std::string>{"b", "a"}));
    EXPECT_FALSE(remember_seen_id(q, "  "));
    EXPECT_FALSE(remember_seen_id(q, std::string(129, 'x')));
    EXPECT_TRUE(remember_seen_id(q, std::string(128, 'x')));

    std::deque<std::string> full;
    for (int i = 1; i <= 50; ++i) remember_seen_id(full, "id" + std::to_string(i));
    ASSERT_EQ(full.size(), 50u);
    EXPECT_TRUE(remember_seen_id(full, "id51"));
    EXPECT_EQ(full.size(), 50u);
    EXPECT_EQ(full.front(), "id2") << "the oldest went";
    EXPECT_EQ(full.back(), "id51");
}

TEST(AnnouncementMarksSnooze, ANewDayDropsEarlierDaysAndTheSameSnoozeIsNoChange) {
    std::vector<SnoozeEntry> s;
    EXPECT_TRUE(snooze_for_day(s, "a", "2025-03-06"));
    EXPECT_TRUE(snooze_for_day(s, "b", "2025-03-06"));
    EXPECT_TRUE(snooze_for_day(s, " c ", "2025-03-07"));
    EXPECT_EQ(s, (std::vector<SnoozeEntry>{{"c", "2025-03-07"}})) << "the earlier day's entries expired";
    EXPECT_FALSE(snooze_for_day(s, "c", "2025-03-07"));
    EXPECT_TRUE(snooze_for_day(s, "d", "2025-03-07"));
    EXPECT_TRUE(snooze_for_day(s, "c", "2025-03-07")) << "moved to the newest place";
    EXPECT_EQ(snooze_texts(s), (std::vector<std::string>{"2025-03-07 d", "2025-03-07 c"}));
    EXPECT_FALSE(snooze_for_day(s, "a\tb", "2025-03-07")) << "a control character";

    std::vector<SnoozeEntry> many;
    for (int i = 0; i < 51; ++i) add_snooze(many, "id" + std::to_string(i), "2025-01-01");
    EXPECT_EQ(many.size(), 50u);
    EXPECT_EQ(many.front().id, "id1");
}

TEST(AnnouncementMarksStored, RestoreKeepsValidEntriesOldestFirst) {
    const AnnouncementMarks marks = restore_announcement_marks(
        {"a", " b ", "a", "", std::string(129, 'x')}, {"r1", "r2", "r2"},
        {" 2024-05-01 abc ", "2024-5-1 abc", "abc", "2024-05-01", "2024-05-01 ", "2024-13-45 def",
         "2024-05-02   g h", "2024-05-03 abc"});
    EXPECT_EQ(marks.dismissed, (std::deque<std::string>{"b", "a"}));
    EXPECT_EQ(marks.read, (std::deque<std::string>{"r1", "r2"}));
    EXPECT_EQ(marks.snoozed, (std::vector<SnoozeEntry>{
                                 {"def", "2024-13-45"}, {"g h", "2024-05-02"}, {"abc", "2024-05-03"}}))
        << "the later 'abc' replaced the first; no range check on the day";
    const AnnouncementMarks one = restore_announcement_marks({}, {}, {"2024-05-01 abc"});
    EXPECT_EQ(one.snoozed, (std::vector<SnoozeEntry>{{"abc", "2024-05-01"}}));
    EXPECT_TRUE(is_iso_date("2024-13-45"));
    for (std::string_view bad : {"2024-5-01", "2024/05/01", "2024-05-011", "२०२४-05-01"})
        EXPECT_FALSE(is_iso_date(bad)) << bad;
}

}  // namespace
}  // namespace kestrune_ui_kit
