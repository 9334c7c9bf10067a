/*
 * Logs in with Windows Hello keys held by a software store, against a real sshd or a scripted
 * server, and judges the outcome by the returned error, the server's log and the store's count of
 * signing calls. The fixture starts a new sshd for each test that uses it. `authorize` has to come
 * before `login` where the plain key should be accepted, and `login` opens a fresh connection on
 * each call. Tests about a slow user hold the store's `confirmation` and release it later, which
 * lets them end a login while the signature is still pending.
 */
#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <fstream>
#include <thread>

#include "connect_support.hpp"
#include "issuer_fixture.hpp"
#include "key_lab.hpp"
#include "software_windows_hello_keys.hpp"
#include "support/scripted_ssh_server.hpp"
#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"

namespace vorlinth_ssh {
namespace {

using namespace std::chrono_literals;
using testing::KeyLab;
using testing::SoftwareWindowsHelloKeys;

// Windows Hello keys exist only on Windows; here a software store stands in
// for the platform and signs through the same path against a real sshd.
class WindowsHelloLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once and the test body does not run, so no test meets a null
        // `sshd`.
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        test_support::SshdOptions options;
        // Members are initialised before SetUp runs, so `ca` has already been made when sshd is
        // pointed at its public key.
        options.extra_config = {"TrustedUserCAKeys " + (lab.dir() / "ca.pub").string()};
        sshd = std::make_unique<test_support::SshdServer>(options);
        store->add_key("work");
    }

    // Appends, so earlier lines stay. The stream is a temporary, closed at the end of the
    // statement, so the line is in the file before a later login reads it.
    void authorize(const std::string& line) {
        std::ofstream(sshd->dir() / "authorized_keys", std::ios::app) << line << "\n";
    }

    // A failed connection and a failed login come back through the same error type. The call
    // blocks on the future, so the coroutine has to run on the runtime's own threads.
    std::expected<void, SshError> login(const LoginMethod& method, std::chrono::milliseconds limit = 10s,
                                        CancellationToken cancel = {}) {
        auto options = testing::target(sshd->port());
        options.host.username = sshd->user();
        // Nothing here writes the server's key to this known_hosts file beforehand, so the policy
        // has to accept a key it has not seen.
        auto connected = testing::connect(runtime, lab.dir() / "known_hosts", options, HostKeyPolicy::AcceptNew);
        if (!connected) return std::unexpected(connected.error());
        // The session, options and method all stay alive until get() returns, so the coroutine may
        // refer to them.
        auto result =
            asio::co_spawn(runtime.io(), authenticate_with_deadline(**connected, options, method, limit, cancel),
                           asio::use_future)
                .get();
        (*connected)->close();
        return result;
    }

    // Comparing text instead of a bool makes a failed check print the login's error.
    static std::string message(const std::expected<void, SshError>& result) {
        return result ? "ok" : result.error().message();
    }

    LoginMethod hello(std::string key_name = "work") { return {LoginMethod::WindowsHello{std::move(key_name), store}}; }

    // The order of these members matters: `ca` is made by `lab`, and destruction runs backwards,
    // so the runtime goes before the server and the lab's directory.
    KeyLab lab;
    std::filesystem::path ca = lab.key("ca");
    std::unique_ptr<test_support::SshdServer> sshd;
    Runtime runtime;
    std::shared_ptr<SoftwareWindowsHelloKeys> store = std::make_shared<SoftwareWindowsHelloKeys>();
};

TEST_F(WindowsHelloLoginTest, TheStoresKeySignsRsaSha256AndSshdAcceptsIt) {
    authorize(store->authorized_key("work"));
    EXPECT_EQ(message(login(hello())), "ok");
    // One login may ask the user for one confirmation only.
    EXPECT_EQ(store->sign_calls, 1);
    auto key = rsa_ssh_public_key(*store->public_key("work"));
    // sshd logs the offered algorithm and key before the acceptance, so after this wait the next
    // check can read the log at once.
    EXPECT_TRUE(sshd->wait_for_log("Accepted publickey for " + sshd->user()));
    EXPECT_NE(sshd->log().find("pkalg rsa-sha2-256 pkblob RSA " + key->fingerprint()), std::string::npos);
}

// The key is authorized, so a signature that got through would be accepted and would show in the
// log read at the end.
TEST_F(WindowsHelloLoginTest, StoreFailuresAreWindowsHelloErrorsAndNothingIsSigned) {
    authorize(store->authorized_key("work"));
    struct Case {
        const char* what;
        LoginMethod method;
        std::optional<WindowsHelloError> refuse;
        std::string expected;
    };
    // The first case passes a null store and expects the answer of a system without Windows Hello,
    // so its text holds only off Windows.
    const std::vector<Case> cases = {
        {"this system's own store",
         {LoginMethod::WindowsHello{"work", nullptr}},
         std::nullopt,
         "Windows Hello key: kept in Windows Hello on a Windows computer, it cannot be used on this system; choose "
         "another key for the host"},
        {"unknown key name", hello("other"), std::nullopt, "Windows Hello key: not found on this device"},
        {"user dismissed the prompt", hello(), WindowsHelloError{WindowsHelloError::Kind::Cancelled, {}},
         "Windows Hello key: cancelled"},
        {"platform failure", hello(), WindowsHelloError{WindowsHelloError::Kind::Platform, "security device locked"},
         "Windows Hello key: Windows Hello: security device locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in each round, nullopt included, so a refusal does not carry over to the next case.
        store->refuse_with = c.refuse;
        auto result = login(c.method);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, SshErrorKind::WindowsHello);
        EXPECT_EQ(message(result), c.expected);
    }
    EXPECT_EQ(sshd->log().find("Accepted publickey"), std::string::npos);
}

// Without `authorize` the store still signs for its key, so the failure is the server's and must
// not be reported as a Windows Hello error.
TEST_F(WindowsHelloLoginTest, AKeyTheServerDoesNotKnowIsAnAuthenticationFailure) {
    auto result = login(hello());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SshErrorKind::AuthenticationFailed);
}

// The confirmation is the user's, but only keyboard-interactive logins get
// five minutes: a late one ends with the caller's limit, and a cancel while
// the prompt shows ends the login at once. The user never answers here, so
// neither login can have waited for the answer.
TEST_F(WindowsHelloLoginTest, ASlowConfirmationTimesOutAndACancelDoesNotWaitForIt) {
    authorize(store->authorized_key("work"));
    store->confirmation.hold();
    constexpr auto limit = 400ms;
    auto started = std::chrono::steady_clock::now();
    auto late = login(hello(), limit);
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().kind, SshErrorKind::AuthenticationTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - started, limit);
    // The count shows that the time ran out during the confirmation and not before the login got
    // that far.
    EXPECT_EQ(store->sign_calls, 1);

    CancellationToken token;
    std::thread canceller([&] {
        // The first login left the count at 1, so a change means the second prompt is showing.
        // After about 10 s the loop gives up and cancels anyway, so the join below cannot hang.
        for (int i = 0; i < 1000 && store->sign_calls == 1; ++i)
            std::this_thread::sleep_for(10ms);
        token.cancel();
    });
    auto cancelled = login(hello(), 10s, token);
    canceller.join();
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().kind, SshErrorKind::Cancelled);
    EXPECT_EQ(store->sign_calls, 2);
    // The abandoned confirmations finish on their own threads, which keep the
    // store (and its keys) until then.
    store->confirmation.release();
    // The fixture holds one reference, and each abandoned confirmation holds another until it
    // finishes. The wait lasts up to about 20 s.
    for (int i = 0; i < 2000 && store.use_count() > 1; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(store.use_count(), 1);
}

TEST_F(WindowsHelloLoginTest, AnIssuedCertificateForTheStoresKeyLogsIn) {
    if (!test_support::find_program("python3") || !test_support::find_program("openssl")) GTEST_SKIP();
    // The issuer works with the same `ca` that sshd trusts. No authorized_keys line is written
    // here, so the login rests on the certificate alone.
    testing::IssuerServer issuer(ca);
    vorlinth_domain::Identity key_identity;
    key_identity.kind.value = vorlinth_domain::IdentityKind::WindowsHello{"work"};
    vorlinth_domain::VaultIssuer settings{vorlinth_domain::Uuid::new_v4(), issuer.address(), "ssh", "dev", "",
                                          issuer.cert_pem().string()};
    auto source = build_certificate_issuer(vorlinth_domain::Uuid::new_v4(), settings, key_identity, std::nullopt,
                                           SecretString("s.token"), lab.dir() / "certificates");
    ASSERT_TRUE(source) << source.error().message();
    // Puts the software store in place before the login. std::get throws if the source was built
    // with another kind of local key.
    std::get<IssuedCertificateSource::WindowsHelloKey>(source->local_key).keys = store;
    EXPECT_EQ(message(login({LoginMethod::VaultCertificate{*source}})), "ok");
    EXPECT_EQ(issuer.request_count(), 1u);
    EXPECT_EQ(store->sign_calls, 1);
    EXPECT_TRUE(sshd->wait_for_log("Accepted publickey"));
}

// The connection breaks while the user confirms: the signature has nowhere to go.
TEST(WindowsHelloLogin, ASessionThatClosesDuringTheConfirmationIsASigningFailure) {
    testing::ScriptedServerOptions options;
    options.accept_public_keys = true;
    testing::ScriptedSshServer server(options);
    test_support::TempDir dir;
    server.write_known_hosts(dir / "known_hosts");
    auto store = std::make_shared<SoftwareWindowsHelloKeys>();
    store->add_key("work");
    store->confirmation.hold();

    Runtime runtime;
    auto target = testing::target(server.port());
    auto connected = testing::connect(runtime, dir / "known_hosts", target, HostKeyPolicy::Strict);
    ASSERT_TRUE(connected) << connected.error().message();
    // The user confirms only after the server has hung up.
    std::thread breaker([&] {
        // The order matters: wait until the login has asked for its signature, hang up, and only
        // then confirm, so that the signature arrives after the session has ended.
        for (int i = 0; i < 1000 && store->sign_calls == 0; ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(server.disconnect_client(30s));
        store->confirmation.release();
    });
    LoginMethod method{LoginMethod::WindowsHello{"work", store}};
    auto result =
        asio::co_spawn(runtime.io(), authenticate_with_deadline(**connected, target, method, 10s, CancellationToken{}),
                       asio::use_future)
            .get();
    // Joined before the assertions, because a fatal one returns from the test, and destroying a
    // thread that is still joinable ends the process.
    breaker.join();
    (*connected)->close();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SshErrorKind::AgentSigning);
    EXPECT_EQ(result.error().text, "session closed");
    EXPECT_EQ(store->sign_calls, 1);
}

}  // namespace
}  // namespace vorlinth_ssh
