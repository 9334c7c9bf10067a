/*
 * Covers what the outbox accepts, stores, lists and deletes. Enqueueing validates the id and
 * summary, cuts the log and keeps the number of entries at twenty. Listing, passes and clearing
 * work on complete entries with a valid name and leave everything else in the folder alone. Most
 * tests write through the fixture and then look at the files directly, so they check the layout on
 * disk as well as the return values.
 */
#include "outbox_fixture.hpp"

namespace kestrune_crash_report::testing {
namespace {

using test_support::read_file;

TEST_F(Outbox, ReportIds) {
    struct Case {
        std::string id;
        bool valid;
    };
    // An id has 8 to 80 characters from ASCII letters, digits, ".", "-" and "_", and starts with a
    // letter or digit. It becomes a folder name, so a slash or ".." would point somewhere other
    // than a direct child of the outbox.
    const Case cases[] = {
        {"aB3.-_xy", true},
        {"01234567", true},
        {std::string(80, 'a'), true},
        {"abcdefg", false},
        {std::string(81, 'a'), false},
        {".abcdefgh", false},
        {"-abcdefgh", false},
        {"_abcdefgh", false},
        {"abc defgh", false},
        {"abcdefg/h", false},
        {"abcdefgh\xC3\xA9", false},
        {"..", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(is_crash_report_id(c.id), c.valid);
        const auto added = enqueue_crash_report(outbox, c.id, "{}", "log");
        EXPECT_EQ(added.has_value(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(added.error().kind, CrashErrorKind::InvalidInput);
        }
    }
    auto names = listed_names();
    // The entries are created moments apart and listed by time, so sorting makes the comparison
    // independent of that order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"01234567", "aB3.-_xy", std::string(80, 'a')}));
}

TEST_F(Outbox, SummariesMustBeObjects) {
    struct Case {
        std::string summary;
        bool accepted;
    };
    // The check covers the outer braces, the UTF-8 of the whole text and the size. With two
    // braces, kMaxCrashSummaryBytes - 2 spaces exactly reach the limit and one more exceeds it.
    const Case cases[] = {
        {"{}", true},
        {"  {\"a\":1}\n", true},
        {"\xE3\x80\x80{\"a\":1}\xC2\xA0", true},  // Unicode spaces around it
        {"[]", false},
        {"", false},
        {"  ", false},
        {"{", false},
        {"}{", false},
        {"\xFF{}", false},
        {"{\"a\":\"\xC3\"}", false},
        {"{" + std::string(kMaxCrashSummaryBytes - 2, ' ') + "}", true},
        {"{" + std::string(kMaxCrashSummaryBytes - 1, ' ') + "}", false},
    };
    for (const auto& c : cases) {
        // Shortened because two of the summaries are as large as the limit.
        SCOPED_TRACE(c.summary.substr(0, 20));
        fs::remove_all(outbox.folder);
        const auto added = enqueue_crash_report(outbox, "report-1", c.summary, "log");
        EXPECT_EQ(added.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(read_file(entry("report-1") / "summary.json"), c.summary) << "kept byte for byte";
            EXPECT_EQ(read_file(entry("report-1") / "crash.log"), "log");
        } else {
            EXPECT_EQ(added.error().kind, CrashErrorKind::InvalidInput);
            // The folder was removed above, so its absence shows that validation comes before any
            // directory is created.
            EXPECT_FALSE(fs::exists(outbox.folder)) << "nothing written";
        }
    }
}

TEST_F(Outbox, AnExistingIdIsReplacedAndTheLogCut) {
    ASSERT_TRUE(enqueue_crash_report(outbox, "report-1", "{\"n\":1}", "first log"));
    put(entry("report-1") / "summary-sent", "");
    ASSERT_TRUE(enqueue_crash_report(outbox, "report-1", "{\"n\":2}", std::string(70'000, 'l')));
    EXPECT_EQ(read_file(entry("report-1") / "summary.json"), "{\"n\":2}");
    // The stored log is already cut: 70,000 - 65,488 = 4,512 bytes dropped.
    EXPECT_EQ(read_file(entry("report-1") / "crash.log"), std::string(65'488, 'l') + "\n[truncated: 4512 bytes]\n");
    EXPECT_EQ(listed_names(), std::vector<std::string>{"report-1"});
    EXPECT_FALSE(has_temporary_file(entry("report-1")));
}

TEST_F(Outbox, TwentyEntriesAtMost) {
    for (int n = 0; n < 19; ++n)
        add("report-" + std::to_string(100 + n), "{}", "log", now - std::chrono::hours(100 - n));
    add("report-new1", "{}", "log", now);
    EXPECT_EQ(list_crash_outbox(outbox).size(), 20u) << "with 19 listed nothing is deleted";
    EXPECT_TRUE(fs::exists(entry("report-100")));

    // The twenty-first entry pushes out one. Its time is a second later than that of report-new1,
    // which makes it the last in the listing.
    add("report-new2", "{}", "log", now + std::chrono::seconds(1));
    const auto names = listed_names();
    EXPECT_EQ(names.size(), 20u);
    EXPECT_FALSE(fs::exists(entry("report-100"))) << "the oldest went first";
    EXPECT_TRUE(fs::exists(entry("report-101")));
    EXPECT_EQ(names.front(), "report-101");
    EXPECT_EQ(names.back(), "report-new2");
}

TEST_F(Outbox, ListingOldestFirstAndOnlyCompleteEntriesOfItsOwn) {
    // Added out of order, so that the listing has to sort by the summary's time and not by name or
    // creation.
    add("report-b", "{}", "log", now - std::chrono::hours(1));
    add("report-a", "{}", "log", now);
    add("report-c", "{}", "log", now - std::chrono::hours(2));
    // Not entries: a folder without a summary, a plain file, a link to an
    // entry, a folder whose name is no id, and a summary that is a link.
    fs::create_directories(entry("no-summary"));
    put(entry("no-summary") / "crash.log", "log");
    put(entry("plain-file"), "{}");
    fs::create_directory_symlink(entry("report-a"), entry("linked-entry"));
    // This one has a regular summary file, so the space in its name is what rules it out.
    put(entry("with space") / "summary.json", "{}");
    put(dir / "elsewhere.json", "{\"secret\":1}");
    fs::create_directories(entry("linked-summary"));
    fs::create_symlink(dir / "elsewhere.json", entry("linked-summary") / "summary.json");
    const std::vector<std::string> strangers{"linked-entry", "linked-summary", "no-summary", "plain-file",
                                             "with space"};
    const auto stranger_paths = [&] {
        std::vector<std::string> present;
        for (const auto& name : strangers)
            if (fs::exists(fs::symlink_status(entry(name)))) present.push_back(name);
        return present;
    };

    EXPECT_EQ(listed_names(), (std::vector<std::string>{"report-c", "report-b", "report-a"}));
    EXPECT_FALSE(crash_outbox_is_empty(outbox));

    answers = {std::uint16_t{202}, std::uint16_t{202}, std::uint16_t{202}};
    EXPECT_EQ(process_crash_outbox(outbox, now, upload()), (std::vector<OutboxOutcome>(3, OutboxOutcome::Delivered)));
    EXPECT_EQ(bodies.size(), 3u) << "nothing else was sent";
    EXPECT_EQ(stranger_paths(), strangers);

    add("report-d", "{}", "log", now);
    EXPECT_EQ(clear_crash_outbox(outbox), 1u);
    // Counts as empty although the strangers are still in the folder, because emptiness is judged
    // by entries.
    EXPECT_TRUE(crash_outbox_is_empty(outbox));
    EXPECT_EQ(stranger_paths(), strangers) << "never deleted";
    EXPECT_EQ(read_file(dir / "elsewhere.json"), "{\"secret\":1}");
}

TEST_F(Outbox, AnUnreadableOutboxIsEmpty) {
    // The folder does not exist yet, and both calls treat that as nothing to do. The check below
    // puts a plain file at the same path.
    EXPECT_TRUE(list_crash_outbox(outbox).empty());
    EXPECT_EQ(clear_crash_outbox(outbox), 0u);
    put(outbox.folder, "a file, not a folder");
    EXPECT_TRUE(crash_outbox_is_empty(outbox));
}

TEST_F(Outbox, AnEntryNameHeldByALinkIsNotWrittenThrough) {
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(outbox.folder);
    // The link leads to a real directory, so a write that followed it would succeed and leave
    // files there.
    fs::create_directory_symlink(dir / "elsewhere", entry("report-1"));
    const auto added = enqueue_crash_report(outbox, "report-1", "{}", "log");
    // Fatal, because error() may be read only when there is no value.
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().kind, CrashErrorKind::Io);
    EXPECT_TRUE(names_in(dir / "elsewhere").empty());
}

}  // namespace
}  // namespace kestrune_crash_report::testing
