/*
 * Tests the path from build information and a failure description to a finished report, and from
 * there into the queue. The cases check which error each kind of bad input gives, how the consent
 * flags decide what is written to disk, and which fields of a manual preview may change between
 * calls. Times are fixed through at_seconds, so expected time stamps can be written out.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "report_fixtures.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_diagnostics/report_builder.hpp"
#include "vorlinth_diagnostics/report_queue.hpp"

namespace vd = vorlinth_diagnostics;
namespace fs = std::filesystem;
using vd::DiagnosticsError;
using vd::testing::at_seconds;

namespace {

vd::BuildInfo build() {
    return *vd::report_build_info(0, std::nullopt);
}

}  // namespace

// Thread counts are pulled into 1 to 1024 instead of being refused, and a missing count becomes 1.
// A bad version or commit, by contrast, is an error.
TEST(ReportBuilding, BuildInfoClampsThreadsAndChecksItsFields) {
    EXPECT_EQ(vd::report_build_info(0, std::nullopt)->thread_count, 1);
    EXPECT_EQ(vd::report_build_info(0, 0)->thread_count, 1);
    EXPECT_EQ(vd::report_build_info(0, 1024)->thread_count, 1024);
    EXPECT_EQ(vd::report_build_info(0, 5000)->thread_count, 1024);
    EXPECT_EQ(vd::report_build_info(7, 3)->memory_limit_bytes, 7u);
    EXPECT_EQ(build().version, "0.3.15");
    EXPECT_EQ(build().build_commit.size(), 40u);
    const std::string commit(40, 'a');
    // Each refused call breaks one thing: a version of two parts, a commit in upper case, a commit
    // of 39 characters. The last call shows that the same input passes when nothing is broken.
    EXPECT_EQ(vd::make_build_info("0.3", commit, 0, {}).error(), DiagnosticsError::Build);
    EXPECT_EQ(vd::make_build_info("0.3.15", std::string(40, 'A'), 0, {}).error(), DiagnosticsError::Build);
    EXPECT_EQ(vd::make_build_info("0.3.15", std::string(39, 'a'), 0, {}).error(), DiagnosticsError::Build);
    EXPECT_TRUE(vd::make_build_info("0.3.15", commit, 0, {}));
}

TEST(ReportBuilding, FillsTheFixedFieldsAndChecksTheDescription) {
    // The 250 ms added here must show up as ".250Z" in occurred_at, so the fraction is not lost on
    // the way.
    auto report = vd::build_report(true, "0f8fad5b-d9cb-469f-a165-70867728950e", vd::manual_diagnostic_failure(),
                                   build(), at_seconds(0) + std::chrono::milliseconds(250));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->os_version, "Linux");
    EXPECT_EQ(report->occurred_at, "2026-12-17T00:00:00.250Z");
    EXPECT_EQ(report->product, "vorlinth");
    EXPECT_TRUE(std::is_sorted(report->cpu_features.begin(), report->cpu_features.end()));
    EXPECT_TRUE(std::count(report->cpu_features.begin(), report->cpu_features.end(), "sse2"));

    auto failure = vd::manual_diagnostic_failure();
    failure.error_code = "MANUAL_DIAGNOSTIC";  // the prefix is checked before the privacy stage
    EXPECT_EQ(vd::build_report(true, "abcdefgh", failure, build(), at_seconds(0)).error(), DiagnosticsError::Contract);
    failure = vd::manual_diagnostic_failure();
    // A file path in a stack frame gives Privacy, not Contract, which tells a privacy refusal
    // apart from a malformed description.
    failure.stack_frames = {"/home/user/src"};
    EXPECT_EQ(vd::build_report(true, "abcdefgh", failure, build(), at_seconds(0)).error(), DiagnosticsError::Privacy);
    // Everything else in this call is valid, so the false flag alone causes the Contract error.
    // The manual preview reports the same situation as Disabled.
    EXPECT_EQ(vd::build_report(false, "abcdefgh", vd::manual_diagnostic_failure(), build(), at_seconds(0)).error(),
              DiagnosticsError::Contract);
    // An id of five characters is too short.
    EXPECT_EQ(vd::build_report(true, "short", vd::manual_diagnostic_failure(), build(), at_seconds(0)).error(),
              DiagnosticsError::Contract);
}

// The same folder is used throughout: it must not exist after the refusals, and it then collects
// one manual and one automatic report.
TEST(ReportBuilding, ConsentRulesDecideWhatIsQueued) {
    test_support::TempDir dir;
    const auto folder = dir / "queue";
    const auto manual = vd::manual_diagnostic_failure();
    const auto automatic = vd::failed_operation_failure(vd::ReportOperation::Sftp, vd::ReportProtocol::Sftp);

    // The first flag is the general switch and the second allows automatic reports. With the first
    // off, the second does not help: an automatic report gives Disabled, not AutomaticDisabled.
    vd::ReportContext off{folder, std::string(vd::default_report_endpoint()), false, true};
    EXPECT_EQ(vd::queue_report(off, manual, build(), at_seconds(0)).error(), DiagnosticsError::Disabled);
    EXPECT_EQ(vd::queue_report(off, automatic, build(), at_seconds(0)).error(), DiagnosticsError::Disabled);
    EXPECT_FALSE(fs::exists(folder));  // nothing was written, not even the folder

    // Only the automatic report is refused now, again before the folder is made; the manual one
    // goes through with the same context.
    vd::ReportContext manual_only{folder, std::string(vd::default_report_endpoint()), true, false};
    EXPECT_EQ(vd::queue_report(manual_only, automatic, build(), at_seconds(0)).error(),
              DiagnosticsError::AutomaticDisabled);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(vd::queue_report(manual_only, manual, build(), at_seconds(0)), true);

    vd::ReportContext both{folder, std::string(vd::default_report_endpoint()), true, true};
    EXPECT_EQ(vd::queue_report(both, automatic, build(), at_seconds(0)), true);
    // The load runs inside the queue lock, and its result is passed back through with_queue_lock.
    auto queue = vd::with_queue_lock(folder, [&] { return vd::load_report_queue(folder, at_seconds(1)); });
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->size(), 2u);
    for (const auto& [id, record] : *queue) {
        auto report = vd::read_report(record.payload);
        ASSERT_TRUE(report);
        EXPECT_EQ(id.size(), 36u);
        // In "0f8fad5b-d9cb-469f-a165-70867728950e" index 14 is the first character of the third
        // group.
        EXPECT_EQ(id[14], '4');  // a version-4 UUID
        // The ids are random, so the automatic report is found by its source and not by its
        // position.
        if (report->source == vd::ReportSource::Automatic) {
            EXPECT_EQ(report->error_code, "VLTH_DESKTOP_OPERATION_FAILED");
            EXPECT_EQ(report->protocol, vd::ReportProtocol::Sftp);
        }
    }
}

TEST(ReportBuilding, PreviewsDifferOnlyInIdAndTime) {
    EXPECT_EQ(vd::build_manual_report_preview(false, vd::manual_diagnostic_failure(), build(), at_seconds(0)).error(),
              DiagnosticsError::Disabled);
    auto first = vd::read_report(
        *vd::build_manual_report_preview(true, vd::manual_diagnostic_failure(), build(), at_seconds(0)));
    auto second = vd::read_report(
        *vd::build_manual_report_preview(true, vd::manual_diagnostic_failure(), build(), at_seconds(9)));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->report_id, second->report_id);
    EXPECT_NE(first->occurred_at, second->occurred_at);
    // Making the two allowed differences equal lets one comparison of the whole reports cover the
    // remaining fields.
    second->report_id = first->report_id;
    second->occurred_at = first->occurred_at;
    EXPECT_EQ(*first, *second);
}
