/*
 * Tests how a release list is fetched, from a fake HTTPS service or from a local file. The address
 * decides the source: https goes through the web client, while plain paths and file addresses are
 * read from disk. Failures are compared as UpdateError values, and the client's call count
 * together with the service's request log shows when the network was left alone. Some tests pass
 * the bytes on to choose_latest_release to show that the fetched list is usable.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "curl_web_client.hpp"
#include "kestrune_update/release.hpp"
#include "kestrune_update/release_list.hpp"
#include "kestrune_update/release_source.hpp"
#include "test_support/release_service.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace ku = kestrune_update;

namespace {

constexpr std::string_view kFetchList = R"([{"tag_name": "ssh-v0.3.16", "assets": []}])";

// One fake update service for the whole suite: Python takes a while to start.
class FetchReleaseList : public ::testing::Test {
protected:
    // Runs before the first fixture object is made, which web_ relies on when it asks service_ for
    // its certificate file.
    static void SetUpTestSuite() { service_ = new test_support::ReleaseService; }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    // The service outlives each test, so the list, the kind of answer and the request log are
    // reset here; otherwise one test's 404 or logged requests would show up in the next.
    void SetUp() override {
        service_->set_release_list(kFetchList);
        service_->answer_normally("/api/updates/ssh");
        service_->forget_requests();
    }

    static test_support::ReleaseService* service_;
    // Keeps this and the next variable from the surrounding environment out of the tests; a test
    // that needs a value sets its own for its scope.
    test_support::ScopedEnv no_capture_{"KESTRUNE_CAPTURE", std::nullopt};
    test_support::ScopedEnv no_override_{"KESTRUNE_UPDATE_URL", std::nullopt};
    CurlWebClient web_{service_->ca_file()};
    test_support::TempDir dir_{"fetch-release-list"};
};
test_support::ReleaseService* FetchReleaseList::service_ = nullptr;

}  // namespace

TEST_F(FetchReleaseList, FetchesTheServicesListOverHttps) {
    const std::string address = ku::release_list_url(service_->site_root(), "ssh-v");
    EXPECT_EQ(address, service_->release_list_address());
    const auto bytes = ku::fetch_release_list(address, web_, false);
    ASSERT_TRUE(bytes) << bytes.error().message();
    EXPECT_EQ(*bytes, kFetchList);
    const auto requests = service_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/updates/ssh");
    EXPECT_EQ(requests[0].query, "");

    // The outer check is for a list that could be read, the inner one for a release found in it.
    const auto chosen = ku::choose_latest_release(*bytes, "ssh-v", service_->site_root());
    ASSERT_TRUE(chosen && *chosen);
    EXPECT_EQ((*chosen)->tag, "ssh-v0.3.16");
}

TEST_F(FetchReleaseList, TheLanguageReachesTheServiceAsAQuery) {
    const std::string address =
        ku::release_list_url_with_lang(service_->site_root(), service_->release_list_address(), "de_DE");
    ASSERT_TRUE(ku::fetch_release_list(address, web_, false));
    const auto requests = service_->requests();
    ASSERT_EQ(requests.size(), 1u);
    // Only the language part of de_DE is sent; the region is dropped.
    EXPECT_EQ(requests[0].query, "lang=de");
}

// Capture mode and the local-only flag never reach the service, but a local
// list is still read.
TEST_F(FetchReleaseList, CaptureModeAndLocalOnlyNeverContactTheService) {
    test_support::write_file(dir_ / "list.json", kFetchList);
    for (const bool local_only : {false, true}) {
        // The spaces around the 1 show that the value still turns capture mode on when it is
        // padded.
        for (const std::optional<std::string>& capture :
             {std::optional<std::string>(" 1 "), std::optional<std::string>()}) {
            // With neither switch on there is nothing to test, so three of the four combinations
            // run.
            if (!local_only && !capture) continue;
            SCOPED_TRACE(std::string(local_only ? "local only" : "") + (capture ? " capture" : ""));
            test_support::ScopedEnv env("KESTRUNE_CAPTURE", capture);
            EXPECT_EQ(ku::fetch_release_list(service_->release_list_address(), web_, local_only),
                      std::unexpected(ku::UpdateError::network("local only")));
            // An upper-case scheme must still count as a web address here; read as a file path it
            // would give a different error.
            EXPECT_EQ(ku::fetch_release_list("HTTP://127.0.0.1:1/list", web_, local_only),
                      std::unexpected(ku::UpdateError::network("local only")));
            EXPECT_EQ(ku::fetch_release_list((dir_ / "list.json").string(), web_, local_only), kFetchList);
            EXPECT_EQ(ku::fetch_release_list("file://" + (dir_ / "list.json").string(), web_, local_only), kFetchList);
        }
    }
    // The client's own count is needed besides the service's log, because a call to the address on
    // port 1 would never appear in that log.
    EXPECT_EQ(web_.calls(), 0);
    EXPECT_TRUE(service_->requests().empty());
}

TEST_F(FetchReleaseList, OnlyHttpsWrittenSoIsAnUpdateAddress) {
    // Cuts off the five letters of the scheme and keeps the rest, so the addresses below differ
    // from a working one in the scheme alone.
    const std::string port_and_path = service_->release_list_address().substr(std::string("https").size());
    for (const std::string& address : {"http" + port_and_path, "HTTPS" + port_and_path, "Https" + port_and_path}) {
        SCOPED_TRACE(address);
        // HTTPS in capitals is refused as well: the scheme is compared with its letter case.
        EXPECT_EQ(ku::fetch_release_list(address, web_, false),
                  std::unexpected(ku::UpdateError::network("no update address")));
    }
    EXPECT_EQ(web_.calls(), 0);
    EXPECT_TRUE(service_->requests().empty());
}

TEST_F(FetchReleaseList, AnOverrideNamesALocalListThatIsReadWhole) {
    // 20'000 entries make a list of several hundred kilobytes, still below the 8 MiB limit. The
    // highest version comes last, so a list cut short could not give it.
    std::string list = "[";
    for (int i = 0; i < 20'000; ++i)
        list += R"({"tag_name": "ssh-v0.)" + std::to_string(i) + R"(.0", "body": "notes"},)";
    list += R"({"tag_name": "ssh-v1.0.0"}])";
    test_support::write_file(dir_ / "my list.json", list);
    // The value is padded with spaces and a line break and writes the blank in the file name as
    // %20, so the read succeeds only if it is trimmed and decoded.
    test_support::ScopedEnv env("KESTRUNE_UPDATE_URL", "  file://" + (dir_ / "my%20list.json").string() + "\n");
    const std::string address = ku::release_list_url(service_->site_root(), "ssh-v");
    const auto bytes = ku::fetch_release_list(address, web_, false);
    ASSERT_TRUE(bytes) << bytes.error().message();
    EXPECT_EQ(*bytes, list);
    EXPECT_EQ((*ku::choose_latest_release(*bytes, "ssh-v", service_->site_root()))->tag, "ssh-v1.0.0");
    EXPECT_TRUE(service_->requests().empty());
}

TEST_F(FetchReleaseList, ALocalListThatCannotBeReadIsANetworkError) {
    // Nobody opens the other end of this pipe, so an ordinary blocking open for reading would hang
    // the test.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    struct Row {
        std::string address;
        ku::UpdateError error;
    };
    const std::vector<Row> rows = {
        {(dir_ / "missing.json").string(), ku::UpdateError::network("No such file or directory (os error 2)")},
        // The address a prefix without a product gives: an empty path.
        {ku::release_list_url(service_->site_root(), "--"),
         ku::UpdateError::network("No such file or directory (os error 2)")},
        {dir_.path().string(), ku::UpdateError::network("Is a directory (os error 21)")},
        // A pipe is not waited on.
        {(dir_ / "pipe").string(), ku::UpdateError::network("not a regular file")},
        {"file:///%00x", ku::UpdateError::network("not a usable file address")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        EXPECT_EQ(ku::fetch_release_list(row.address, web_, false), std::unexpected(row.error));
    }
}

// The service's limit holds for both sources: 8 MiB is read, one byte more
// is refused.
TEST_F(FetchReleaseList, AListOver8MiBIsInvalid) {
    // Two brackets and kMaxReleaseListBytes - 2 spaces come to exactly the limit and are still a
    // valid, empty JSON list.
    const std::string exactly = "[" + std::string(ku::kMaxReleaseListBytes - 2, ' ') + "]";
    test_support::write_file(dir_ / "8mib.json", exactly);
    test_support::write_file(dir_ / "over.json", exactly + " ");
    EXPECT_EQ(ku::fetch_release_list((dir_ / "8mib.json").string(), web_, false), exactly);
    EXPECT_EQ(ku::fetch_release_list((dir_ / "over.json").string(), web_, false),
              std::unexpected(ku::UpdateError::invalid_release_list()));

    service_->answer_over_8_mib("/api/updates/ssh");
    EXPECT_EQ(ku::fetch_release_list(service_->release_list_address(), web_, false),
              std::unexpected(ku::UpdateError::invalid_release_list()));
    // The same bytes that passed as a file now come from the service. The next line is needed too,
    // since the over-limit answer stays in force until it is reset.
    service_->set_release_list(exactly);
    service_->answer_normally("/api/updates/ssh");
    EXPECT_EQ(ku::fetch_release_list(service_->release_list_address(), web_, false), exactly);
}

TEST_F(FetchReleaseList, ATransportFailureIsANetworkErrorWithItsText) {
    service_->answer_not_found("/api/updates/ssh");
    const auto bytes = ku::fetch_release_list(service_->release_list_address(), web_, false);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().which, ku::UpdateErrorCase::Network);
    // Looks just for the status number, because the rest of the text is curl's own wording.
    EXPECT_NE(bytes.error().text.find("404"), std::string::npos) << bytes.error().text;
}
