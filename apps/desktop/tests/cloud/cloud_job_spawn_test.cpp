/*
 * Checks that a cloud job started on a runtime works off the calling thread and hands its outcome
 * back through a receiver that the caller polls. The fixture pairs a fake provider server with a
 * real runtime; a test scripts the server's replies, spawns a request and polls until a result is
 * there. Failures come in two layers: a job that cannot start gives an error instead of a
 * receiver, while a run that fails delivers its error as the result. The last test needs neither
 * server nor runtime and works on the bare channel.
 */
#include "vorlinth_desktop/cloud/cloud_job_spawn.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "cloud_test_print.hpp"
#include "provider_fake.hpp"

namespace vorlinth_desktop {

// A DigitalOcean connection test against the provider fake, its run spawned
// on a real runtime's blocking pool.
class CloudJobSpawn : public ::testing::Test {
protected:
    // Declared before the runtime and therefore destroyed after it, so the server outlives the
    // runtime whose jobs talk to it.
    vorlinth_cloud_tests::ProviderFake fake;
    vorlinth_sessions::NativeRuntime runtime = *vorlinth_sessions::build_native_runtime(2);

    vorlinth_cloud::CloudJobRequest account_test() const {
        vorlinth_cloud::CloudJobRequest r;
        r.provider = vorlinth_cloud::CloudProvider::DigitalOcean;
        r.credential = vorlinth_cloud::Credential{vorlinth_cloud::Credential::Token{}};
        r.secret = vorlinth_secrets::SecretBuffer(std::string_view("do-secret"));
        // Limits the run to checking the account: the first test sees a single request and no
        // listing of droplets.
        r.test_only = true;
        r.environment.endpoints.digitalocean_api = fake.url("do");
        // The run has to accept the fake's own certificate, or the connection would fail before
        // any scripted reply is read.
        r.environment.client.ca_file = fake.server().cert_pem();
        r.environment.sleep = [](std::chrono::milliseconds) {};
        return r;
    }

    // Polls as a frame loop would, giving the thread up between polls; the
    // bound only ends a test whose run never answers.
    static std::optional<vorlinth_cloud::CloudJobResult> poll_until_done(CloudJobReceiver& receiver) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < give_up) {
            // An empty optional means still running. A failed run counts as done too, since its
            // error is inside the result.
            if (auto result = poll_cloud_inventory(receiver)) return result;
            std::this_thread::yield();
        }
        return std::nullopt;
    }
};

TEST_F(CloudJobSpawn, TheRunOnTheBlockingPoolDeliversItsOneResultWhileThePollNeverWaits) {
    fake.script("do", nlohmann::json::array({{{"status", 200}, {"body", R"({"account":{"uuid":"acct"}})"}}}));
    // The run holds before its request until the test has polled, so the
    // first poll sees a job that is still running.
    std::promise<void> polled;
    // A shared_future can be copied into the clock and waited on at each reading; one set_value
    // opens it for all of them.
    std::shared_future<void> go = polled.get_future().share();
    vorlinth_cloud::CloudJobRequest request = account_test();
    request.environment.now = [go] {
        go.wait();
        return std::chrono::steady_clock::now();
    };
    auto receiver = spawn_cloud_inventory(runtime, std::move(request));
    ASSERT_TRUE(receiver) << receiver.error().message();
    // This poll must return at once: the gate opens only further down, so a poll that waited would
    // hang the test.
    EXPECT_FALSE(poll_cloud_inventory(*receiver).has_value());
    EXPECT_TRUE(fake.requests("do").empty());
    polled.set_value();

    auto result = poll_until_done(*receiver);
    ASSERT_TRUE(result.has_value());
    // An account test lists no servers and reports "*" as its one scanned region.
    EXPECT_EQ(*result, vorlinth_cloud::CloudJobResult(vorlinth_cloud::CloudInventory{{}, {"*"}}));
    const auto sent = fake.requests("do");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/do/v2/account");
}

TEST_F(CloudJobSpawn, AFailedRunSendsItsErrorThroughTheChannel) {
    fake.script("do", nlohmann::json::array(
                          {{{"status", 401}, {"body", R"({"id":"unauthorized","message":"Unable to authenticate you"})"}}}));
    auto receiver = spawn_cloud_inventory(runtime, account_test());
    // The start succeeds even though the provider will refuse the token; the refusal arrives
    // later, by polling.
    ASSERT_TRUE(receiver) << receiver.error().message();
    auto result = poll_until_done(*receiver);
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(*result);
    // The error carries the id from the reply's body, not its message.
    EXPECT_EQ(result->error(), vorlinth_cloud::CloudError(vorlinth_cloud::CloudError::InvalidCredentials{"unauthorized"}));
}

TEST_F(CloudJobSpawn, NothingStartsOnAStoppedRuntime) {
    (void)runtime.shutdown();
    auto receiver = spawn_cloud_inventory(runtime, account_test());
    // With the runtime shut down first, the error comes back from the call itself and there is no
    // receiver to poll.
    ASSERT_FALSE(receiver);
    EXPECT_EQ(receiver.error().kind(), vorlinth_sessions::SessionsError::Kind::RuntimeStopped);
    EXPECT_TRUE(fake.requests("do").empty());
}

TEST(CloudJobPoll, AChannelClosedWithoutAResultReadsAsAWorkerFailure) {
    auto [sender, receiver] = vorlinth_sessions::oneshot<vorlinth_cloud::CloudJobResult>();
    EXPECT_FALSE(poll_cloud_inventory(receiver).has_value());
    { auto gone = std::move(sender); }
    // The moved sender died at the end of its block, which closes the channel. Reading that as
    // still running would leave a frame loop polling forever.
    auto closed = poll_cloud_inventory(receiver);
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(*closed, vorlinth_cloud::CloudJobResult(std::unexpected(vorlinth_cloud::CloudError::Network{"worker"})));
}

}  // namespace vorlinth_desktop
