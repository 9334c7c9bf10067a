/*
 * Exercises the bookkeeping behind notices without a network or a real clock: when the next fetch
 * is due, what a result changes, which pictures are kept and how unread notices are counted. A
 * fetch is driven by hand as switching on, start_attempt with a chosen time, then take_result with
 * a list or with nullopt for a failure. The returned flags say whether anything visible changed.
 * Pictures follow the announcement list, while handled ids live on independently of it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kestrune_ui_kit/notices/notices_state.hpp"

namespace kestrune_ui_kit {
namespace {

using FeedClock = AnnouncementFeedState::Clock;
using std::chrono::seconds;

// The title is the same for every entry, so lists differ only by what a test sets on purpose.
Announcement feed_schedule_entry(std::string id, std::optional<std::string> image = std::nullopt,
                                 AnnouncementLevel level = AnnouncementLevel::Info) {
    Announcement a;
    a.id = std::move(id);
    a.title = "T";
    a.image_url = std::move(image);
    a.level = level;
    return a;
}

TEST(AnnouncementFeedSchedule, FailuresRetryEveryFiveMinutesUntilTheFirstSuccessThenDaily) {
    // Time is passed in as a value, so a day's wait is tested by adding seconds.
    const FeedClock::time_point t0{seconds(1'000'000)};
    AnnouncementFeedState feed;
    EXPECT_FALSE(feed.is_due(t0)) << "off";
    EXPECT_EQ(feed.status(), FeedStatus::Off);
    EXPECT_TRUE(feed.set_enabled(true));
    // Setting the value it already has reports no change.
    EXPECT_FALSE(feed.set_enabled(true));
    EXPECT_TRUE(feed.is_due(t0)) << "switching on makes it due at once";
    feed.start_attempt(t0);
    // An attempt in flight blocks the next one however long it takes; only a result or switching
    // off ends it.
    EXPECT_FALSE(feed.is_due(t0 + seconds(100'000))) << "one at a time";
    EXPECT_EQ(feed.status(), FeedStatus::Loading);
    // A failure returns false because the list did not change, even though the status did.
    EXPECT_FALSE(feed.take_result(std::nullopt));
    EXPECT_EQ(feed.status(), FeedStatus::FetchFailed);
    EXPECT_FALSE(feed.is_due(t0 + seconds(299)));
    EXPECT_TRUE(feed.is_due(t0 + seconds(300)));
    EXPECT_FALSE(feed.is_due(t0 - seconds(5))) << "a clock that went back is no time elapsed";

    // Waiting times count from the start of an attempt, so this one is due again at t1 + 86'400.
    const auto t1 = t0 + seconds(300);
    feed.start_attempt(t1);
    EXPECT_EQ(feed.status(), FeedStatus::Loading) << "in flight again";
    EXPECT_TRUE(feed.take_result(std::vector{feed_schedule_entry("a")}));
    EXPECT_EQ(feed.status(), FeedStatus::Loaded);
    EXPECT_FALSE(feed.is_due(t1 + seconds(86'399)));
    EXPECT_TRUE(feed.is_due(t1 + seconds(86'400)));

    const auto t2 = t1 + seconds(86'400);
    feed.start_attempt(t2);
    EXPECT_FALSE(feed.take_result(std::nullopt));
    EXPECT_EQ(feed.announcements.size(), 1u) << "a failure keeps the list";
    // The earlier success outweighs the new failure: there is still a list to show, so the status
    // does not become FetchFailed.
    EXPECT_EQ(feed.status(), FeedStatus::Loaded);
    EXPECT_FALSE(feed.is_due(t2 + seconds(300))) << "after a success a failure waits a day";
    EXPECT_TRUE(feed.is_due(t2 + seconds(86'400)));
}

TEST(AnnouncementFeedSchedule, AnEqualListIsNoChangeAndSwitchingOffForgetsEverything) {
    AnnouncementFeedState feed;
    feed.set_enabled(true);
    feed.start_attempt(FeedClock::time_point{});
    const std::vector list{feed_schedule_entry("a"), feed_schedule_entry("b")};
    EXPECT_TRUE(feed.take_result(list));
    feed.start_attempt(FeedClock::time_point{});
    EXPECT_FALSE(feed.take_result(list)) << "equal field by field";
    auto changed = list;
    changed[1].body = "new";
    // This result and the next are accepted without a new start_attempt: take_result asks whether
    // the feed is on, not whether an attempt is in flight.
    EXPECT_TRUE(feed.take_result(changed));
    EXPECT_TRUE(feed.take_result(std::vector{feed_schedule_entry("a")})) << "shorter";

    // Switched off in mid-flight, so the late result below must not bring the list back.
    feed.start_attempt(FeedClock::time_point{seconds(5)});
    EXPECT_TRUE(feed.set_enabled(false));
    EXPECT_TRUE(feed.announcements.empty());
    EXPECT_FALSE(feed.in_flight || feed.succeeded || feed.failed || feed.last_attempt.has_value());
    EXPECT_FALSE(feed.take_result(list)) << "a result that arrives while off is dropped";
    EXPECT_TRUE(feed.announcements.empty());
    feed.set_enabled(true);
    // Only one second after the last attempt began, yet due, because switching off also forgot
    // when that attempt was.
    EXPECT_TRUE(feed.is_due(FeedClock::time_point{seconds(6)}));
}

TEST(NoticesStateImages, SharedAddressesMissingImagesAndTheNextFetch) {
    NoticesState state;
    // Two entries share one address and one has no picture, so four announcements name just two
    // addresses.
    state.set_announcements({feed_schedule_entry("a", "https://h/1.png"), feed_schedule_entry("b", "https://h/1.png"),
                             feed_schedule_entry("c", "https://h/2.png"), feed_schedule_entry("d")});
    auto one = std::make_shared<const ui_toolkit::Image>(ui_toolkit::Image{1, 1, {1, 2, 3, 4}});
    auto other = std::make_shared<const ui_toolkit::Image>(ui_toolkit::Image{1, 1, {9, 9, 9, 9}});
    // The batch names the first address twice, leaves out the second and adds one that no entry
    // uses. The missing one is recorded as unusable instead of being left without a state.
    state.apply_images({{"https://h/1.png", other}, {"https://h/1.png", one}, {"https://h/9.png", other}});
    ASSERT_EQ(state.images.size(), 2u) << "only addresses the list names";
    const auto* fetched = std::get_if<NoticeImageFetched>(&state.images.at("https://h/1.png"));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->image, one) << "the later pair for one address wins";
    EXPECT_TRUE(std::holds_alternative<NoticeImageUnusable>(state.images.at("https://h/2.png")));

    // Puts the first picture in the uploaded state by hand. The next batch does not mention it,
    // and that must not turn it into an unusable one.
    state.images.at("https://h/1.png") = NoticeImageReady{{7}, 1, 1};
    state.apply_images({{"https://h/2.png", other}});
    EXPECT_TRUE(std::holds_alternative<NoticeImageReady>(state.images.at("https://h/1.png"))) << "uploaded stays";
    EXPECT_TRUE(std::holds_alternative<NoticeImageFetched>(state.images.at("https://h/2.png")))
        << "the next fetch gives the failed image a new chance";

    // Replacing the list drops the pictures that no remaining entry names, and keeps the state of
    // those still named.
    state.set_announcements({feed_schedule_entry("c", "https://h/2.png")});
    EXPECT_EQ(state.images.size(), 1u);
    EXPECT_TRUE(state.images.contains("https://h/2.png"));

    state.handled_ids.insert("c");
    state.first_seen["c"] = 3;
    state.utc_offset_minutes = 60;
    // Clearing drops what came from the feed and when it was first seen. The handled ids and the
    // time offset stay, so a notice already dealt with is not shown as new after switching on
    // again.
    state.clear();
    EXPECT_TRUE(state.announcements.empty() && state.images.empty() && state.first_seen.empty());
    EXPECT_TRUE(state.handled_ids.contains("c")) << "handled ids outlive switching off";
    EXPECT_EQ(state.utc_offset_minutes, 60);
}

TEST(NoticesSummary, UnreadCountsAndMarkingAllRead) {
    const std::vector list{feed_schedule_entry("a"), feed_schedule_entry("b"),
                           feed_schedule_entry("u", std::nullopt, AnnouncementLevel::Urgent), feed_schedule_entry("c"),
                           feed_schedule_entry("d")};
    // Of a, b, u, c and d, b and d are read and u is dismissed, which leaves a and c: two unread.
    // Without the dismissal u counts too, making three and setting the urgent flag.
    std::deque<std::string> read{"b", "d"};
    const std::deque<std::string> dismissed{"u"};
    EXPECT_EQ(unread_notice_summary(list, read, dismissed), (UnreadNotices{2, false}))
        << "a dismissed urgent notice is neither counted nor flagged";
    EXPECT_EQ(unread_notice_summary(list, read, {}), (UnreadNotices{3, true}));
    EXPECT_EQ(unread_notice_summary({}, {}, {}), (UnreadNotices{0, false}));

    // Missing ids are appended in list order behind the existing ones. The second call finds
    // nothing to add and returns false, so a caller can tell whether the ids changed.
    EXPECT_TRUE(mark_ids_seen(list, read));
    EXPECT_EQ(read, (std::deque<std::string>{"b", "d", "a", "u", "c"})) << "present ids are not moved";
    EXPECT_FALSE(mark_ids_seen(list, read));
}

}  // namespace
}  // namespace kestrune_ui_kit
