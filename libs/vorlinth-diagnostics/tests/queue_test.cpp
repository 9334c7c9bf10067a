#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "report_fixtures.hpp"
#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"

namespace vd = vorlinth_diagnostics;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vd::DiagnosticsError;
using vd::testing::at_seconds;
using vd::testing::valid_report;

namespace {

std::string id_of(int n) {
    return "report-" + std::to_string(1000 + n);
}

vd::QueueRecord record_for(const vd::ErrorReportV2& report, vd::UtcTime enqueued, std::uint16_t attempts = 0) {
    return {report.report_id, *vd::validate_report(report), enqueued, enqueued, attempts};
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t files_of(const fs::path& folder, const std::string& id) {
    std::size_t n = 0;
    for (const auto& name : names_in(folder))
        n += name.starts_with(id + "-");
    return n;
}

// The encoded record of a report padded by a skipped key to exactly `size` bytes.
std::string padded_record(const std::string& id, std::size_t size, vd::UtcTime enqueued) {
    std::string text = *vd::encode_queue_record(record_for(valid_report(id), enqueued));
    text.insert(1, R"("pad":"",)");
    text.insert(8, std::string(size - text.size(), 'p'));
    return text;
}

struct QueueFolder : ::testing::Test {
    test_support::TempDir dir;
    fs::path folder = dir / "queue";
    vd::ReportContext context{folder, std::string(vd::default_report_endpoint()), true, true};
};

}  // namespace

TEST_F(QueueFolder, SameReportTwiceIsStoredOnceAndAConflictingOneIsRefused) {
    auto report = valid_report();
    EXPECT_EQ(vd::enqueue_report(context, report, at_seconds(0)), true);
    EXPECT_EQ(vd::enqueue_report(context, report, at_seconds(5)), false);
    EXPECT_EQ(files_of(folder, report.report_id), 1u);
    report.severity = vd::ReportSeverity::High;
    EXPECT_EQ(vd::enqueue_report(context, report, at_seconds(6)).error(), DiagnosticsError::Contract);
    auto queue = vd::with_queue_lock(folder, [&] { return vd::load_report_queue(folder, at_seconds(7)); });
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->size(), 1u);
    EXPECT_EQ(queue->begin()->second.enqueued_at, at_seconds(0));
    EXPECT_TRUE(fs::exists(folder / "queue.lock"));
    // A report that breaks the contract never reaches the disk.
    report.stack_frames = {"a/b"};
    EXPECT_EQ(vd::enqueue_report(context, report, at_seconds(8)).error(), DiagnosticsError::Privacy);
}

TEST_F(QueueFolder, CountLimitEvictsTheOldest) {
    fs::create_directories(folder);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(vd::write_queue_record(folder, record_for(valid_report(id_of(i)), at_seconds(100 - i))));
    ASSERT_TRUE(vd::enqueue_report(context, valid_report(id_of(200)), at_seconds(1000)));
    EXPECT_EQ(vd::count_queued_reports(folder, at_seconds(1000)), 100u);
    // The oldest by enqueue time is id 99 (enqueued at second 1).
    EXPECT_EQ(files_of(folder, id_of(99)), 0u);
    EXPECT_EQ(files_of(folder, id_of(0)), 1u);
    EXPECT_EQ(files_of(folder, id_of(200)), 1u);
}

TEST_F(QueueFolder, SizeLimitEvictsUntilTheNewRecordFits) {
    fs::create_directories(folder);
    // Records of about 64 KiB each, filling the 4 MiB up to less than one small record.
    auto big = [](int n) {
        auto report = valid_report(id_of(n));
        report.stack_frames = {std::string(60'000, 'x')};
        return report;
    };
    const auto big_size = vd::encode_queue_record(record_for(big(0), at_seconds(0)))->size();
    const std::size_t count = vd::kMaxQueueBytes / big_size;
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_TRUE(vd::write_queue_record(
            folder, record_for(big(static_cast<int>(i)), at_seconds(static_cast<long long>(i)))));
    const auto small = valid_report(id_of(500));
    const auto small_size = vd::encode_queue_record(record_for(small, at_seconds(0)))->size();
    // A newer filler record leaves exactly one byte too little for the new record.
    const auto filler = vd::kMaxQueueBytes - *vd::report_queue_size(folder) - small_size + 1;
    test_support::write_file(folder / (id_of(400) + "-00000-f.json"),
                             padded_record(id_of(400), filler, at_seconds(static_cast<long long>(count))));
    test_support::write_file(folder / "large-notes.txt", std::string(200'000, 'n'));  // not counted
    const auto before = *vd::report_queue_size(folder);
    ASSERT_EQ(before + small_size, vd::kMaxQueueBytes + 1);

    ASSERT_TRUE(vd::enqueue_report(context, small, at_seconds(10'000)));
    EXPECT_EQ(files_of(folder, id_of(0)), 0u);  // the oldest went
    EXPECT_EQ(files_of(folder, id_of(1)), 1u);  // one eviction was enough
    EXPECT_EQ(files_of(folder, id_of(400)), 1u);
    EXPECT_EQ(*vd::report_queue_size(folder), before - big_size + small_size);
    EXPECT_TRUE(fs::exists(folder / "large-notes.txt"));
}

TEST_F(QueueFolder, AgeLimitIsInclusive) {
    fs::create_directories(folder);
    const auto now = at_seconds(5'000'000);
    const long long limit = vd::kMaxRecordAge.count();
    ASSERT_TRUE(vd::write_queue_record(folder, record_for(valid_report(id_of(1)), at_seconds(5'000'000 - limit))));
    ASSERT_TRUE(vd::write_queue_record(folder, record_for(valid_report(id_of(2)), at_seconds(5'000'000 - limit - 1))));
    EXPECT_EQ(vd::count_queued_reports(folder, now), 1u);
    EXPECT_EQ(files_of(folder, id_of(1)), 1u);
    EXPECT_EQ(files_of(folder, id_of(2)), 0u);
    // Thirty days later only the lock file is left.
    EXPECT_EQ(vd::count_queued_reports(folder, now + std::chrono::hours(24 * 30)), 0u);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"queue.lock"});
}

TEST_F(QueueFolder, ReadingRepairsTheFolder) {
    fs::create_directories(folder);
    auto good = record_for(valid_report(id_of(1)), at_seconds(0));
    ASSERT_TRUE(vd::write_queue_record(folder, good));
    auto write = [&](const std::string& name, const std::string& text) {
        test_support::write_file(folder / name, text);
    };
    write("garbage.json", "{not json");
    auto foreign = record_for(valid_report(id_of(2)), at_seconds(0));
    foreign.report_id = id_of(3);  // the payload names another report
    write("mismatch.json", *vd::encode_queue_record(foreign));
    auto broken = valid_report(id_of(4));
    auto broken_record = record_for(broken, at_seconds(0));
    broken_record.payload.replace(broken_record.payload.find("\"consent\":true"), 14, "\"consent\":false");
    write("no-consent.json", *vd::encode_queue_record(broken_record));
    write("attempts.json", R"({"reportId":"x","payload":"","enqueuedAt":"2026-01-01T00:00:00Z",)"
                           R"("nextAttemptAt":"2026-01-01T00:00:00Z","attempts":65536})");
    fs::create_directory(folder / "folder.json");
    fs::create_symlink(folder / "garbage.json", folder / "link.json");
    // A record padded by a skipped key to exactly the largest size read, and one byte more.
    write(id_of(5) + "-00000-a.json", padded_record(id_of(5), vd::kMaxRecordFileBytes - 1, at_seconds(0)));
    write(id_of(6) + "-00000-a.json", padded_record(id_of(6), vd::kMaxRecordFileBytes, at_seconds(0)));
    write(".0f8fad5b.tmp", "partial");
    write("notes.txt", "kept");

    auto queue = vd::with_queue_lock(folder, [&] { return vd::load_report_queue(folder, at_seconds(10)); });
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->size(), 2u);
    EXPECT_TRUE(queue->contains(id_of(1)));
    EXPECT_TRUE(queue->contains(id_of(5)));
    const auto left = names_in(folder);
    EXPECT_EQ(left.size(), 5u);  // the two records, the lock, the temporary file and the notes
    for (const char* name : {".0f8fad5b.tmp", "notes.txt", "queue.lock"})
        EXPECT_TRUE(std::count(left.begin(), left.end(), name)) << name;
}

TEST_F(QueueFolder, RescheduleKeepsOnlyTheNewAttemptsFile) {
    fs::create_directories(folder);
    const auto report = valid_report();
    ASSERT_TRUE(vd::write_queue_record(folder, record_for(report, at_seconds(0), 3)));
    ASSERT_TRUE(vd::write_queue_record(folder, record_for(report, at_seconds(0), 5)));
    auto queue = vd::with_queue_lock(folder, [&] { return vd::load_report_queue(folder, at_seconds(1)); });
    ASSERT_TRUE(queue);
    const auto record = queue->at(report.report_id);
    EXPECT_EQ(record.attempts, 5);
    ASSERT_TRUE(vd::reschedule_queued_report(folder, record, at_seconds(100)));
    EXPECT_EQ(files_of(folder, report.report_id), 1u);
    queue = vd::with_queue_lock(folder, [&] { return vd::load_report_queue(folder, at_seconds(1)); });
    EXPECT_EQ(queue->at(report.report_id).attempts, 6);
    EXPECT_EQ(queue->at(report.report_id).next_attempt_at, at_seconds(100));

    auto top = queue->at(report.report_id);
    top.attempts = 65535;
    ASSERT_TRUE(vd::reschedule_queued_report(folder, top, at_seconds(200)));
    queue = vd::with_queue_lock(folder, [&] { return vd::load_report_queue(folder, at_seconds(1)); });
    EXPECT_EQ(queue->at(report.report_id).attempts, 65535);
    // At the top the old file has the same attempts number; it must still go,
    // or it would shadow the new schedule.
    EXPECT_EQ(files_of(folder, report.report_id), 1u);
    EXPECT_EQ(queue->at(report.report_id).next_attempt_at, at_seconds(200));

    EXPECT_EQ(vd::clear_report_queue(folder), 1u);
    EXPECT_EQ(files_of(folder, report.report_id), 0u);
}

TEST_F(QueueFolder, AnotherProcessHoldingTheLockBlocksAChange) {
    ASSERT_TRUE(vd::enqueue_report(context, valid_report(id_of(1)), at_seconds(0)));
    // Another process takes the same kind of lock (flock) on "queue.lock".
    test_support::ChildProcess holder({"python3", "-c",
                                       "import fcntl, sys, time\n"
                                       "f = open(sys.argv[1], 'a')\n"
                                       "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                       "open(sys.argv[2], 'w').close()\n"
                                       "time.sleep(60)\n",
                                       (folder / "queue.lock").string(), (dir / "held").string()});
    for (int i = 0; i < 500 && !fs::exists(dir / "held"); ++i)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(dir / "held"));

    auto change = std::async(std::launch::async,
                             [&] { return vd::enqueue_report(context, valid_report(id_of(2)), at_seconds(1)); });
    EXPECT_EQ(change.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(files_of(folder, id_of(2)), 0u);
    holder.stop();
    ASSERT_EQ(change.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(change.get(), true);
    EXPECT_EQ(vd::count_queued_reports(folder, at_seconds(2)), 2u);
}
