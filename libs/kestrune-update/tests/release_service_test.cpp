// The fake update service itself: what each answer mode puts on the wire,
// seen through curl.
#include "test_support/release_service.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "kestrune_update/release_sig.hpp"
#include "test_support/process.hpp"
#include "test_support/release_signing_key.hpp"
#include "test_support/temp_dir.hpp"

namespace ku = kestrune_update;

namespace {

// Runs one service for the whole suite and reaches it through curl as a separate process, so the
// tests see the real HTTPS answers. Because the tests share the service, they use different
// release file paths, and those that change how a path answers set it back at the end.
class ReleaseServiceModes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service_ = new test_support::ReleaseService; }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
    }
    // Gives each test a request log of its own; a test that counts its requests would otherwise
    // also count those of the tests before it.
    void SetUp() override { service_->forget_requests(); }

    // curl's exit code and the bytes it wrote.
    static std::pair<int, std::string> get(const std::string& address) {
        // With --fail an HTTP status of 400 or above makes curl exit with 22 and write no body,
        // which is the code the tests expect for refused paths. The service's own CA file lets
        // curl accept its certificate. Curl's limit of 120 seconds lies below the 180 of
        // run_process, so a hanging transfer normally ends as a curl error.
        const auto run = test_support::run_process(
            {"curl", "--silent", "--fail", "--cacert", service_->ca_file().string(), "--max-time", "120", address},
            std::chrono::seconds(180));
        return {run.exit_code, run.out};
    }

    // Static because SetUpTestSuite runs before any test object exists; it is valid from there
    // until TearDownTestSuite.
    static test_support::ReleaseService* service_;
};
test_support::ReleaseService* ReleaseServiceModes::service_ = nullptr;

}  // namespace

TEST_F(ReleaseServiceModes, ServesTheListAndReleaseFilesAndLogsEachRequest) {
    service_->set_release_list(R"([{"tag_name": "ssh-v0.3.16"}])");
    const std::string file = service_->put_release_file("ssh-v0.3.16", "vorlinth_0.3.16_linux_amd64.deb", "package");
    // The returned address is the download base followed by the tag and the file name, which is
    // why other addresses can be put together by hand below.
    EXPECT_EQ(file, service_->download_base() + "ssh-v0.3.16/vorlinth_0.3.16_linux_amd64.deb");
    EXPECT_TRUE(service_->site_root().starts_with("https://127.0.0.1:"));
    EXPECT_TRUE(service_->site_root().ends_with("/"));

    EXPECT_EQ(get(service_->release_list_address() + "?lang=en"),
              (std::pair<int, std::string>{0, R"([{"tag_name": "ssh-v0.3.16"}])"}));
    EXPECT_EQ(get(file), (std::pair<int, std::string>{0, "package"}));
    EXPECT_EQ(get(service_->download_base() + "ssh-v0.3.16/missing.deb").first, 22);
    // The slashes are percent-encoded because curl resolves a plain "../" itself before sending.
    // In this form the climbing path reaches the server, which must refuse it.
    EXPECT_EQ(get(service_->download_base() + "..%2F..%2Fserver.py").first, 22);
    EXPECT_EQ(get(service_->site_root() + "other").first, 22);

    const auto requests = service_->requests();
    // Two served and three refused requests: those answered with an error are logged too, in the
    // order they were sent.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method, "GET");
    // Path and query are logged apart, without the question mark.
    EXPECT_EQ(requests[0].path, "/api/updates/ssh");
    EXPECT_EQ(requests[0].query, "lang=en");
    EXPECT_EQ(requests[1].path, "/releases/ssh-v0.3.16/vorlinth_0.3.16_linux_amd64.deb");
    EXPECT_EQ(requests[1].query, "");
    EXPECT_TRUE(requests[1].user_agent.starts_with("curl/")) << requests[1].user_agent;
}

// Sets one answer mode after another on the same path. Each new mode replaces the one before, so
// the order matters only for the final return to the normal answer.
TEST_F(ReleaseServiceModes, AnswerModesPerPath) {
    const std::string body(1000, 'b');
    const std::string address = service_->put_release_file("ssh-v1.0.0", "modes.bin", body);
    const std::string path = "/releases/ssh-v1.0.0/modes.bin";

    service_->answer_not_found(path);
    EXPECT_EQ(get(address).first, 22);

    // Content-Length says 10; the client stops there.
    service_->answer_longer_than_declared(path, 10);
    // Only the bytes are compared here; curl's exit code is left open for this mode.
    EXPECT_EQ(get(address).second, std::string(10, 'b'));

    service_->answer_over_8_mib(path);
    const auto [code, huge] = get(address);
    EXPECT_EQ(code, 0);
    // That is 8388609 bytes, one more than 8 MiB, so a reader with a limit of exactly 8 MiB has to
    // notice it. The brackets at both ends give the body the outline of a JSON array.
    EXPECT_EQ(huge.size(), 8u * 1024 * 1024 + 1);
    EXPECT_EQ(huge.front(), '[');
    EXPECT_EQ(huge.back(), ']');

    service_->answer_normally(path);
    EXPECT_EQ(get(address).second, body);
}

// A stalled answer sends its first bytes and then nothing until the client
// goes; the test waits for the server's word and the bytes, then ends curl.
TEST_F(ReleaseServiceModes, AStallSendsTheFirstBytesAndWaits) {
    const std::string address = service_->put_release_file("ssh-v1.0.1", "stall.bin", std::string(5000, 's'));
    const std::string path = "/releases/ssh-v1.0.1/stall.bin";
    // 300 of the 5000 bytes go out, so the file is plainly incomplete when the stall begins.
    service_->stall_after(path, 300);
    test_support::TempDir dir;
    const auto out = dir / "got";
    {
        // Without --no-buffer curl could hold the 300 bytes back, and the loop below would wait
        // for a file that does not grow. The inner block limits the life of the process.
        test_support::ChildProcess curl({"curl", "--silent", "--no-buffer", "--cacert", service_->ca_file().string(),
                                         "--output", out.string(), address});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The server's report and curl's file can come in either order, so both are awaited. The
        // exists test has to stand before file_size, which throws for a missing file. After 60
        // seconds the loop gives up and the checks below report what is missing.
        while (std::chrono::steady_clock::now() < deadline &&
               !(service_->stalled_on(path) && std::filesystem::exists(out) && std::filesystem::file_size(out) >= 300))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(service_->stalled_on(path));
        // Curl still running means that the connection was left open and not closed after the
        // first bytes.
        EXPECT_TRUE(curl.running());
    }
    // Read after the block, when curl is gone, so the comparison also shows that nothing followed
    // the first 300 bytes.
    EXPECT_EQ(test_support::read_file(out), std::string(300, 's'));
    service_->answer_normally(path);
}

// Ties the signing helper to the verifier: what the helper signs must pass with its own public key
// and fail with a second one. Other tests build on this when they use the helper to make good
// signatures.
TEST(ReleaseSigningKey, SignsAsSshKeygenDoesAndVerifiesOnlyWithItsOwnBlob) {
    test_support::TempDir dir;
    test_support::write_file(dir / "file", "bytes");
    test_support::ReleaseSigningKey key;
    test_support::ReleaseSigningKey other;
    EXPECT_NE(key.blob_base64(), other.blob_base64());
    const std::string text = key.sign(dir / "file");
    EXPECT_TRUE(text.starts_with("-----BEGIN SSH SIGNATURE-----\n"));
    EXPECT_TRUE(text.ends_with("-----END SSH SIGNATURE-----\n"));
    const auto blob = ku::decode_base64(key.blob_base64());
    ASSERT_TRUE(blob);
    EXPECT_TRUE(ku::release_sig::verify_ssh_signature(dir / "file", text, *blob));
    // The same file and signature as above, with only the expected key exchanged, so the refusal
    // can come from the key alone.
    EXPECT_EQ(ku::release_sig::verify_ssh_signature(dir / "file", text, *ku::decode_base64(other.blob_base64())),
              std::unexpected(std::string("signed by another key")));
}
