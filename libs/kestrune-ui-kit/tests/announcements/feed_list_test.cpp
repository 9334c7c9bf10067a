#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/announcements/feed.hpp"

namespace kestrune_ui_kit {
namespace {

constexpr std::string_view feed_list_base = "https://feed.example/api/announcements";

std::optional<std::vector<Announcement>> feed_list_read(std::string_view json,
                                                        std::string_view base = feed_list_base) {
    return read_announcement_list({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()}, base);
}

// One entry, its fields given as JSON members after the required three.
std::string feed_list_entry(std::string_view id, std::string_view more = "") {
    std::string e = R"({"id": ")" + std::string(id) + R"(", "level": "info", "title": "T")";
    if (!more.empty()) e += ", " + std::string(more);
    return e + "}";
}

std::string feed_list_doc(const std::vector<std::string>& entries) {
    std::string doc = R"({"announcements": [)";
    for (std::size_t i = 0; i < entries.size(); ++i) doc += (i ? "," : "") + entries[i];
    return doc + "]}";
}

Announcement feed_list_one(std::string_view entry) {
    const auto list = feed_list_read(feed_list_doc({std::string(entry)}));
    EXPECT_TRUE(list && list->size() == 1) << entry;
    return list && list->size() == 1 ? (*list)[0] : Announcement{};
}

TEST(AnnouncementFeed, DocumentsThatAreNoFeedGiveNothingAndAnEmptyArrayAnEmptyList) {
    const auto empty = feed_list_read(R"({"announcements": [], "other": 1})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    for (std::string_view doc : {R"({"announcements": {}})", R"([{"announcements": []}])",
                                 R"({"announcements": [{"id": "a", "level": "info", "title": "T"})",
                                 R"({"items": []})", "", "null", R"({"announcements": null})"})
        EXPECT_FALSE(feed_list_read(doc)) << doc;
}

TEST(AnnouncementFeed, AtMostFiveAcceptedEntriesAndTheFirstOfEachId) {
    std::vector<std::string> entries{R"({"id": "bad"})"};
    for (int i = 1; i <= 7; ++i) entries.push_back(feed_list_entry("n" + std::to_string(i)));
    const auto list = feed_list_read(feed_list_doc(entries));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 5u) << "the invalid entry does not count toward the five";
    EXPECT_EQ((*list)[0].id, "n1");
    EXPECT_EQ((*list)[4].id, "n5");

    const auto twice =
        feed_list_read(feed_list_doc({feed_list_entry(" a ", R"("body": "first")"), feed_list_entry("a")}));
    ASSERT_TRUE(twice);
    ASSERT_EQ(twice->size(), 1u);
    EXPECT_EQ((*twice)[0].id, "a");
    EXPECT_EQ((*twice)[0].body, "first");
}

TEST(AnnouncementFeed, EntriesBreakingARequiredRuleAreSkipped) {
    const std::string long_id(129, 'x');
    const std::string longest_id(128, 'x');
    struct Case {
        std::string entry;
        bool kept;
    } cases[] = {
        {feed_list_entry(longest_id), true},
        {feed_list_entry(long_id), false},
        {feed_list_entry("a\\tb"), false},
        {feed_list_entry("a\\u0085x"), false},
        {feed_list_entry("\\u0085x"), true},  // U+0085 is white space too: trimmed away
        {feed_list_entry("  "), false},
        {R"({"level": "info", "title": "T"})", false},
        {R"({"id": 7, "level": "info", "title": "T"})", false},
        {R"({"id": "a", "title": "T"})", false},
        {R"({"id": "a", "level": "notice", "title": "T"})", false},
        {R"({"id": "a", "level": "info", "title": "   "})", false},
        {R"({"id": "a", "level": "info"})", false},
        {feed_list_entry("a", R"("body": 5)"), false},
        {feed_list_entry("a", R"("body": ["x"])"), false},
        {feed_list_entry("a", R"("body": null)"), true},
        {R"("a string")", false},
    };
    for (const Case& c : cases) {
        const auto list = feed_list_read(feed_list_doc({c.entry, feed_list_entry("after")}));
        ASSERT_TRUE(list) << c.entry;
        EXPECT_EQ(list->size(), c.kept ? 2u : 1u) << c.entry;
        EXPECT_EQ(list->back().id, "after") << "the rest of the list is still read";
    }
}

TEST(AnnouncementFeed, LevelsAndStylesFoldCaseAndSpace) {
    struct Case {
        std::string fields;
        AnnouncementLevel level;
        AnnouncementStyle style;
    } cases[] = {
        {R"("level": " URGENT ")", AnnouncementLevel::Urgent, AnnouncementStyle::Banner},
        {R"("level": "Update", "style": "Toast")", AnnouncementLevel::Update, AnnouncementStyle::Toast},
        {R"("level": "info", "style": " POPUP ")", AnnouncementLevel::Info, AnnouncementStyle::Popup},
        {R"("level": "info", "style": "bottom")", AnnouncementLevel::Info, AnnouncementStyle::Bottom},
        {R"("level": "info", "style": "banner")", AnnouncementLevel::Info, AnnouncementStyle::Banner},
        {R"("level": "info", "style": "")", AnnouncementLevel::Info, AnnouncementStyle::Banner},
        {R"("level": "info", "style": "modal")", AnnouncementLevel::Info, AnnouncementStyle::Banner},
        {R"("level": "info", "style": 2)", AnnouncementLevel::Info, AnnouncementStyle::Banner},
    };
    for (const Case& c : cases) {
        const Announcement a = feed_list_one(R"({"id": "a", "title": "T", )" + c.fields + "}");
        EXPECT_EQ(a.level, c.level) << c.fields;
        EXPECT_EQ(a.style, c.style) << c.fields;
    }
}

TEST(AnnouncementFeed, TitlesAndBodiesAreCleaned) {
    const Announcement a = feed_list_one(
        R"({"id": "a", "level": "info", "title": "Big\tnews\n  today", "body": "\r\n\r\nHello\r\nWorld\u0007  \n"})");
    EXPECT_EQ(a.title, "Big news today");
    EXPECT_EQ(a.body, "Hello\nWorld");
    EXPECT_EQ(feed_list_one(feed_list_entry("b")).body, "") << "no body";
    EXPECT_EQ(feed_list_one(feed_list_entry("c", R"("body": null)")).body, "");
    // Leading spaces and tabs stay, a lone CR is a line break, U+0085 goes.
    EXPECT_EQ(feed_list_one(feed_list_entry("d", R"("body": "\n \tx\ry\u0085z\u3000")")).body, " \tx\nyz");
    EXPECT_EQ(feed_list_one(R"({"id": "e", "level": "info", "title": "\u00a0A\u2003\u0000B "})").title, "A B");
}

TEST(AnnouncementFeed, OptionalFieldsKeepOnlyWhatPassesTheirRule) {
    struct LinkCase {
        std::string url;
        std::optional<std::string> kept;
    } links[] = {
        {R"("http://x/y")", std::nullopt},  {R"("https://")", std::nullopt},
        {R"("https://x/a b")", std::nullopt}, {R"(" HTTPS://x/y ")", "HTTPS://x/y"},
        {R"("https://x")", "https://x"},      {"12", std::nullopt},
    };
    for (const LinkCase& c : links) EXPECT_EQ(feed_list_one(feed_list_entry("a", R"("url": )" + c.url)).url, c.kept)
        << c.url;

    const Announcement dated = feed_list_one(
        feed_list_entry("a", R"("startsAt": " 2025-03-07 ", "endsAt": 5, "locale": "  ko  ")"));
    EXPECT_EQ(dated.starts_at, " 2025-03-07 ") << "kept exactly as written";
    EXPECT_FALSE(dated.ends_at);
    EXPECT_EQ(dated.locale, "ko");
    EXPECT_EQ(feed_list_one(feed_list_entry("a", R"("locale": " ")")).locale, "en");
    EXPECT_EQ(feed_list_one(feed_list_entry("a", R"("locale": 3)")).locale, "en");

    struct OnlyCase {
        std::string fields;
        bool image;
        bool image_only;
    } only[] = {
        {R"("imageUrl": "/a.png", "imageOnly": true)", true, true},
        {R"("imageUrl": "/a.png", "imageOnly": "true")", true, false},
        {R"("imageUrl": "/a.png", "imageOnly": 1)", true, false},
        {R"("imageUrl": "a.png", "imageOnly": true)", false, false},
        {R"("imageOnly": true)", false, false},
    };
    for (const OnlyCase& c : only) {
        const Announcement a = feed_list_one(feed_list_entry("a", c.fields));
        EXPECT_EQ(a.image_url.has_value(), c.image) << c.fields;
        EXPECT_EQ(a.image_only, c.image_only) << c.fields;
    }
    EXPECT_EQ(feed_list_one(feed_list_entry("a", R"("imageUrl": "/a.png")")).image_url,
              "https://feed.example/a.png");
}

TEST(AnnouncementFeed, DistinctImageAddressesInOrderOfFirstAppearance) {
    const auto list = feed_list_read(feed_list_doc({feed_list_entry("a", R"("imageUrl": "/2.png")"),
                                                    feed_list_entry("b"),
                                                    feed_list_entry("c", R"("imageUrl": "/1.png")"),
                                                    feed_list_entry("d", R"("imageUrl": "/2.png")")}));
    ASSERT_TRUE(list);
    EXPECT_EQ(distinct_image_urls(*list),
              (std::vector<std::string>{"https://feed.example/2.png", "https://feed.example/1.png"}));
}

}  // namespace
}  // namespace kestrune_ui_kit
