/*
 * Checks the text of the transfer progress line and the estimator that supplies its rate and
 * remaining time. The formatting tests pass fixed values, and the estimator is given its time
 * points by the caller, so nothing waits or depends on the real clock. The estimator keeps state
 * between updates, so the steps of its test build on one another and cannot be reordered.
 */
#include "run/transfer_progress.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using vorlinth_cli::Clock;
using vorlinth_cli::TransferRateEstimator;

TEST(TransferProgressText, RatesPickTheirUnitAndDecimalsBeforeRounding) {
    // The unit and the decimals follow from the unrounded value: 9.96 KiB is below 10, keeps one
    // decimal and prints as 10.0, while exactly 10 prints as 10. Likewise 1023.9 KiB stays in KiB
    // and rounds to 1024. Rates that are zero, negative or not finite give no number.
    const std::pair<double, const char*> cases[] = {
        {0, "calculating speed"},
        {-5, "calculating speed"},
        {std::numeric_limits<double>::infinity(), "calculating speed"},
        {std::numeric_limits<double>::quiet_NaN(), "calculating speed"},
        {0.4, "0 B/s"},
        {512.6, "513 B/s"},
        {1023, "1023 B/s"},
        {1024, "1.0 KiB/s"},
        {1.5 * 1024 * 1024, "1.5 MiB/s"},
        {9.96 * 1024, "10.0 KiB/s"},
        {10 * 1024, "10 KiB/s"},
        {1023.9 * 1024, "1024 KiB/s"},
        {3.0 * 1024 * 1024 * 1024, "3.0 GiB/s"},
        {2048.0 * 1024 * 1024 * 1024 * 1024, "2048 TiB/s"},
    };
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(vorlinth_cli::format_transfer_progress(rate), text) << rate;
}

TEST(TransferProgressText, RemainingTimeRoundsUpAndDropsZeroParts) {
    // Rounding up comes before the split into parts: 59.1s becomes 60s and prints as 1m. From one
    // hour on seconds are dropped, so 3659s is 1h, and hours are not turned into days. Zero still
    // shows 1s.
    const std::pair<std::chrono::duration<double>, const char*> cases[] = {
        {0s, "1s remaining"},    {0.2s, "1s remaining"},     {59s, "59s remaining"},       {59.1s, "1m remaining"},
        {60s, "1m remaining"},   {125s, "2m 5s remaining"},  {3599s, "59m 59s remaining"}, {3600s, "1h remaining"},
        {3659s, "1h remaining"}, {3660s, "1h 1m remaining"}, {90061s, "25h 1m remaining"},
    };
    for (const auto& [remaining, text] : cases)
        EXPECT_EQ(vorlinth_cli::format_remaining_time(remaining), text) << remaining.count();
}

TEST(TransferProgressText, LineShowsBytesPercentRateAndRemainingTime) {
    // 1048576 of 4194304 is a quarter, hence 25%. The carriage return redraws the line in place,
    // and the trailing spaces cover what a longer earlier line left behind.
    const vorlinth_sftp::TransferState upload{vorlinth_sftp::TransferKind::Upload, "a", "b", 1048576, 4194304};
    EXPECT_EQ(vorlinth_cli::transfer_progress_line(upload, {1.5 * 1024 * 1024, 3s}),
              "\rUploading 1048576 / 4194304 bytes (25%) | 1.5 MiB/s | 3s remaining                ");
    // Nothing to move is done; a count beyond the total is not capped, and
    // the percentage never overflows.
    const vorlinth_sftp::TransferState empty{vorlinth_sftp::TransferKind::Download, "", "", 0, 0};
    EXPECT_EQ(vorlinth_cli::transfer_progress_line(empty, {}),
              "\rDownloading 0 / 0 bytes (100%) | calculating speed                ");
    const vorlinth_sftp::TransferState huge{vorlinth_sftp::TransferKind::RemoteCopy, "", "", UINT64_MAX, UINT64_MAX};
    // The first 56 characters end inside "bytes", just after both 20-digit counts, so this checks
    // that they print in full.
    EXPECT_EQ(vorlinth_cli::transfer_progress_line(huge, {}).substr(0, 56),
              "\rCopying 18446744073709551615 / 18446744073709551615 byt");
    EXPECT_NE(vorlinth_cli::transfer_progress_line(huge, {}).find("(1%)"), std::string::npos);
}

TEST(TransferRateEstimator, SmoothsMeasurementsAndStartsAfreshWhenBytesGoDown) {
    TransferRateEstimator estimator;
    const auto start = Clock::time_point{} + 1h;
    auto estimate = estimator.update(0, 10000, start);
    EXPECT_EQ(estimate.rate, 0);
    EXPECT_FALSE(estimate.remaining);

    // Samples closer than a quarter second are not measured.
    estimate = estimator.update(500, 10000, start + 100ms);
    EXPECT_EQ(estimate.rate, 0);
    EXPECT_FALSE(estimate.remaining);

    // Measured from the first update, 1000 bytes in 1s; the skipped sample at 100ms did not become
    // the starting point. The 9000 bytes left at that rate take 9s.
    estimate = estimator.update(1000, 10000, start + 1s);
    EXPECT_DOUBLE_EQ(estimate.rate, 1000);
    ASSERT_TRUE(estimate.remaining);
    EXPECT_DOUBLE_EQ(estimate.remaining->count(), 9);

    // The new measurement is 3000 B/s and weighs 0.35 against 0.65 for the old rate: 1050 + 650 =
    // 1700.
    estimate = estimator.update(4000, 10000, start + 2s);
    EXPECT_DOUBLE_EQ(estimate.rate, 0.35 * 3000 + 0.65 * 1000);

    // A restart (fewer bytes) or a clock that stands still drops the rate.
    estimate = estimator.update(100, 10000, start + 3s);
    EXPECT_EQ(estimate.rate, 0);
    EXPECT_FALSE(estimate.remaining);
    // Measured from the restart at 100 bytes: 2000 in 1s, with nothing of the earlier 1700 mixed
    // in.
    estimate = estimator.update(2100, 10000, start + 4s);
    EXPECT_DOUBLE_EQ(estimate.rate, 2000);
    estimate = estimator.update(2200, 10000, start + 4s);
    EXPECT_EQ(estimate.rate, 0);

    // Done: a rate but no remaining time.
    estimate = estimator.update(3200, 3200, start + 5s);
    EXPECT_DOUBLE_EQ(estimate.rate, 1000);
    EXPECT_FALSE(estimate.remaining);
}

}  // namespace
