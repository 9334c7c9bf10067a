// The update flow's HTTPS transport against the fake release service.
#include "vorlinth_desktop/update/desktop_web_client.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "kestrune_update/release_list.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "update_fixture.hpp"

namespace vorlinth_desktop {
namespace {

namespace ku = kestrune_update;

// Runs DesktopWebClient against a local HTTPS service, both directly through fetch and download
// and underneath ku::fetch_release_list and ku::download_release_asset. Each test first tells the
// service what to answer, then makes the transfer, then checks the result and, in some tests, the
// requests the service recorded. The shared client is built from the service's own CA file,
// without which the handshake would be refused. Files asked for through download_of go to an
// "updates" folder inside the test's temporary directory, and a refused download has to leave that
// folder empty.
class DesktopWebClientTransfers : public update_fixture::ReleaseServiceSuite {
protected:
    // The declared size and digest are read from `listed` at the call, so a test that wants a
    // wrong declaration changes `listed.size` first and calls this afterwards.
    ku::AssetDownload download_of(const test_support::ListedAsset& listed) const {
        return {{listed.name, listed.url, listed.size, listed.digest},
                "ssh-v0.3.16",
                dir_ / "updates",
                ku::ReleaseFileSource{service_->download_base(), false},
                ::geteuid()};
    }

    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    // This initialiser dereferences service_ while the fixture is being constructed, so the base
    // suite must have the service ready by then; starting it in a SetUp override would be too
    // late.
    DesktopWebClient web_{service_->ca_file()};
    test_support::TempDir dir_{"desktop-web-client"};
};

TEST_F(DesktopWebClientTransfers, FetchesTheReleaseListAsTheProgram) {
    service_->set_release_list(R"([{"tag_name": "ssh-v0.3.16"}])");
    EXPECT_EQ(web_.fetch(service_->release_list_address() + "?lang=de"), R"([{"tag_name": "ssh-v0.3.16"}])");
    const auto requests = service_->requests();
    // An ASSERT, because the lines below index requests[0]; it also shows that one fetch makes a
    // single request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].user_agent, "VORLINTH/0.3.15");
    EXPECT_EQ(requests[0].query, "lang=de");
    EXPECT_EQ(update_user_agent(), "VORLINTH/0.3.15");
}

// The remote half of the release list's rules, on the real transport.
TEST_F(DesktopWebClientTransfers, TheReleaseListsLimitsHoldOverTheTransport) {
    const std::string list_path = "/api/updates/ssh";
    // Two brackets and kMaxReleaseListBytes - 2 spaces give exactly the largest permitted size,
    // and since whitespace is allowed inside a JSON array the text is still a valid empty list.
    const std::string exactly = "[" + std::string(ku::kMaxReleaseListBytes - 2, ' ') + "]";
    service_->set_release_list(exactly);
    EXPECT_EQ(ku::fetch_release_list(service_->release_list_address(), web_, false), exactly);

    service_->answer_over_8_mib(list_path);
    const auto over = web_.fetch(service_->release_list_address());
    ASSERT_TRUE(over);
    // The transport cuts an oversized answer at its cap and returns it as a success. The refusal
    // below comes from fetch_release_list, so the cap must leave enough bytes for the list to be
    // recognised as invalid.
    EXPECT_EQ(over->size(), kUpdateFetchMaxBytes);
    EXPECT_EQ(ku::fetch_release_list(service_->release_list_address(), web_, false),
              std::unexpected(ku::UpdateError::invalid_release_list()));

    service_->answer_not_found(list_path);
    const auto missing = ku::fetch_release_list(service_->release_list_address(), web_, false);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().which, ku::UpdateErrorCase::Network);
    EXPECT_NE(missing.error().text.find("404"), std::string::npos) << missing.error().text;
    service_->answer_normally(list_path);
}

TEST_F(DesktopWebClientTransfers, OnlyATrustedCertificateIsAccepted) {
    service_->set_release_list("[]");
    // The fake service's certificate is in no system trust store.
    DesktopWebClient system_trust;
    const auto refused = system_trust.fetch(service_->release_list_address());
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().empty());
    // The certificate is rejected during the handshake, before any HTTP request is sent, so the
    // service has recorded nothing.
    EXPECT_TRUE(service_->requests().empty());
    // Nor is plain http spoken.
    const auto plain = web_.fetch("http://127.0.0.1:" + std::to_string(80) + "/api/updates/ssh");
    EXPECT_FALSE(plain);
}

TEST_F(DesktopWebClientTransfers, DownloadsInChunksWithTheRunningTotal) {
    const std::string bytes = update_fixture::pattern_bytes(700'000);
    const auto listed = update_fixture::publish(*service_, "ssh-v0.3.16", "big.deb", bytes);
    std::vector<std::uint64_t> reports;
    ASSERT_TRUE(web_.download(listed.url, dir_ / "big.deb", bytes.size(),
                              [&](std::uint64_t total) { reports.push_back(total); }));
    EXPECT_EQ(test_support::read_file(dir_ / "big.deb"), bytes);
    // 700,000 bytes in pieces of at most 65,536 need at least 11 reports, as 10 pieces cover only
    // 655,360. Smaller pieces are fine, so the count has no upper bound.
    ASSERT_GE(reports.size(), 11u);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const std::uint64_t before = i == 0 ? 0 : reports[i - 1];
        // Reports are running totals, not piece sizes: each must exceed the one before, and the
        // difference is the piece just received.
        EXPECT_GT(reports[i], before);
        EXPECT_LE(reports[i] - before, 65'536u);
    }
    EXPECT_EQ(reports.back(), bytes.size());
    EXPECT_EQ(service_->requests().at(0).user_agent, "VORLINTH/0.3.15");
}

// A server that sends more than the release list declared is cut off as soon
// as the bytes arrive: here the server holds the connection open after
// 70,000 bytes, so a transport that read on would wait for it.
TEST_F(DesktopWebClientTransfers, MoreThanTheDeclaredSizeIsStoppedAtOnce) {
    const std::string bytes = update_fixture::pattern_bytes(200'000);
    auto listed = update_fixture::publish(*service_, "ssh-v0.3.16", "stalled.deb", bytes);
    service_->stall_after("/releases/ssh-v0.3.16/stalled.deb", 70'000);
    // Only the declaration shrinks; the service still sends 70,000 bytes before it stalls.
    listed.size = 1'000;
    const auto stopped = ku::download_release_asset(download_of(listed), web_, {});
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().which, ku::UpdateErrorCase::SizeMismatch);
    EXPECT_GT(stopped.error().actual, 1'000u);
    // `actual` is what had arrived when the transfer was cut, which depends on how the bytes were
    // split on the way, so the test accepts a range: above the declared 1,000 and no more than the
    // 70,000 sent.
    EXPECT_LE(stopped.error().actual, 70'000u);
    EXPECT_EQ(stopped.error().expected, 1'000u);
    // is_empty throws for a path that does not exist, so this also requires the refused download
    // to leave the folder itself in place.
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "updates"));

    // Declared one byte short of what is sent in full.
    auto long_one = update_fixture::publish(*service_, "ssh-v0.3.16", "long.deb", bytes);
    // The smallest possible excess: 199,999 bytes declared and 200,000 sent, which a check that is
    // off by one would let through.
    long_one.size = bytes.size() - 1;
    const auto refused = ku::download_release_asset(download_of(long_one), web_, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().which, ku::UpdateErrorCase::SizeMismatch);
    EXPECT_EQ(refused.error().expected, bytes.size() - 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "updates"));
}

TEST_F(DesktopWebClientTransfers, AMissingFileIsANetworkErrorAndLeavesNothing) {
    auto listed = update_fixture::publish(*service_, "ssh-v0.3.16", "missing.deb", "bytes");
    service_->answer_not_found("/releases/ssh-v0.3.16/missing.deb");
    const auto failed = ku::download_release_asset(download_of(listed), web_, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().which, ku::UpdateErrorCase::Network);
    EXPECT_NE(failed.error().text.find("404"), std::string::npos) << failed.error().text;
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "updates"));
}

}  // namespace
}  // namespace vorlinth_desktop
