/*
 * Checks what a watcher of an integrity check sees: the published progress and the running number
 * that comes with it. The first test moves a counter by hand through start, added bytes and a
 * finished file. The others verify a file or a tree against a server and read the receiver once
 * the verification is over. Since the number goes up by one with each published value, it also
 * tells how many there were.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "sftp_test_support.hpp"
#include "vorlinth_sftp/integrity.hpp"
#include "vorlinth_sftp/tree_digest.hpp"

namespace vorlinth_sftp {
namespace {

namespace fs = std::filesystem;
using test_support::write_file;

TEST(VerificationProgressCounter, ShowsNoMoreThanTheTotalWhileCountingOn) {
    auto [sender, receiver] = verification_channel();
    VerificationCounter counter;
    start_progress(counter, 10, 1, std::move(sender));
    // The fields are bytes done, bytes in total, files done and files in total. Starting already
    // publishes the zero state, as number 1.
    EXPECT_EQ(receiver.latest(), std::make_pair(TransferProgress{0, 10, 0, 1}, std::uint64_t{1}));
    ASSERT_TRUE(add_byte_count(counter, 8));
    ASSERT_TRUE(add_byte_count(counter, 8));
    // The counter keeps the true sum, 8 + 8 = 16, while the published value stops at the total of
    // 10.
    EXPECT_EQ(counter.bytes_done, 16u);
    EXPECT_EQ(receiver.latest().first, (TransferProgress{10, 10, 0, 1}));
    // An overflow changes nothing and publishes nothing.
    EXPECT_FALSE(add_byte_count(counter, UINT64_MAX));
    // The start and the two additions make 3.
    EXPECT_EQ(receiver.latest().second, 3u);
    advance_progress(counter);
    EXPECT_EQ(receiver.latest(), std::make_pair(TransferProgress{10, 10, 1, 1}, std::uint64_t{4}));
}

class VerificationProgress : public testing::SftpServerTest {
protected:
    void SetUp() override {
        SftpServerTest::SetUp();
        // A skip in the base SetUp() returns from that function alone, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        start_server();
        open_session();
    }
    // Verifies the local file against the remote one (the local side as the
    // source) and returns the last value published and how many there were.
    std::pair<TransferProgress, std::uint64_t> verify(const std::string& local, const std::string& remote_name,
                                                      std::string* outcome) {
        auto [sender, receiver] = verification_channel();
        auto result = wait(verify_file_integrity(*session_, local_.path() / local, remote(remote_name), true,
                                                 CancelFlag(), std::move(sender)));
        *outcome = result ? "ok" : kind_name(result.error().kind);
        // The verification let its sender go, whatever the outcome.
        const auto last = receiver.latest();
        // Asks for a value newer than the last one; false means that none can come any more.
        EXPECT_FALSE(wait(receiver.changed(last.second)));
        return last;
    }
    test_support::TempDir local_{"vorlinth-verify-local"};
};

TEST_F(VerificationProgress, WhatAWatcherSeesOfAFileVerification) {
    write_file(local_.path() / "empty", "");
    write_file(root_ / "empty", "");
    write_file(local_.path() / "ten", "0123456789");
    write_file(root_ / "eleven", "0123456789a");
    // As long as the local "ten" but with another last byte, so the sizes agree and the contents
    // have to be read.
    write_file(root_ / "other", "0123456780");
    std::string outcome;

    // With no bytes to count, the two values are the start and the finished file.
    EXPECT_EQ(verify("empty", "empty", &outcome), std::make_pair(TransferProgress{0, 0, 1, 1}, std::uint64_t{2}));
    EXPECT_EQ(outcome, "ok");
    // Sizes differ: nothing was read, and nothing published.
    EXPECT_EQ(verify("ten", "eleven", &outcome).second, 0u);
    EXPECT_EQ(outcome, "IntegritySizeMismatch");
    // Both sides read, no file matched.
    EXPECT_EQ(verify("ten", "other", &outcome).first, (TransferProgress{20, 20, 0, 1}));
    // The byte total covers both sides: 10 local and 10 remote bytes make 20.
    EXPECT_EQ(outcome, "IntegrityMismatch");
}

TEST_F(VerificationProgress, ATreeCountsItsFiles) {
    for (const auto& at : {local_.path() / "t", root_ / "t"}) {
        fs::create_directories(at / "sub");
        write_file(at / "a", "abc");
        write_file(at / "sub" / "b", "defg");
    }
    auto [sender, receiver] = verification_channel();
    auto report =
        wait(verify_tree_integrity(*session_, local_.path() / "t", remote("t"), true, CancelFlag(), std::move(sender)));
    ASSERT_TRUE(report) << report.error().message();
    // Each side holds 3 + 4 = 7 bytes, so both make 14. The folder sub does not count among the 2
    // files.
    EXPECT_EQ(receiver.latest().first, (TransferProgress{14, 14, 2, 2}));
}

}  // namespace
}  // namespace vorlinth_sftp
