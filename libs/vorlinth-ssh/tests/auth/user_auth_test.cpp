/*
 * Runs whole logins through authenticate_with_deadline against a local sshd, with keys,
 * certificates, passwords, prompts, agents and issued certificates. The fixture starts a server
 * that trusts the lab's CA, and login opens a new connection for each attempt, waits for the
 * authentication and closes the connection again. Tests compare the error text or kind, and search
 * the server log where a login must fail before anything is sent or must get part of the way. A
 * test that needs other server settings calls start_sshd again, which replaces the running server.
 */
#include "vorlinth_ssh/auth/user_auth.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <fstream>

#include "agent_fixture.hpp"
#include "connect_support.hpp"
#include "issuer_fixture.hpp"
#include "key_lab.hpp"
#include "test_support/sshd.hpp"

namespace vorlinth_ssh {
namespace {

using test_support::read_file;
using testing::KeyLab;

class UserAuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        start_sshd({});
    }

    void start_sshd(std::vector<std::string> extra, std::vector<std::string> replace = {}) {
        test_support::SshdOptions options;
        options.replace = std::move(replace);
        options.extra_config = {"TrustedUserCAKeys " + (lab.dir() / "ca.pub").string()};
        options.extra_config.insert(options.extra_config.end(), extra.begin(), extra.end());
        sshd = std::make_unique<test_support::SshdServer>(options);
    }

    void authorize(const std::filesystem::path& key) {
        // Writes into the directory of the current server, so a test that calls start_sshd itself
        // must authorize its keys afterwards. The .pub file brings its own line end.
        std::ofstream(sshd->dir() / "authorized_keys", std::ios::app) << read_file(key.string() + ".pub");
    }

    SshConnectOptions hop() {
        auto options = testing::target(sshd->port());
        options.host.username = sshd->user();
        return options;
    }

    std::expected<void, SshError> login(const LoginMethod& method,
                                        std::chrono::milliseconds limit = std::chrono::seconds(10),
                                        CancellationToken cancel = {}) {
        // Each test has its own known_hosts file, which starts without entries; AcceptNew lets an
        // unknown host key through. The cancellation token and the time limit are not passed here,
        // so they act on the authentication alone.
        auto connected = testing::connect(runtime, lab.dir() / "known_hosts", hop(), HostKeyPolicy::AcceptNew);
        if (!connected) return std::unexpected(connected.error());
        // The coroutine runs on the runtime's io context while get() blocks this thread, so the
        // connection, the method and the other arguments stay alive until it has finished.
        auto result =
            asio::co_spawn(runtime.io(), authenticate_with_deadline(**connected, hop(), method, limit, cancel, agents),
                           asio::use_future)
                .get();
        (*connected)->close();
        return result;
    }

    static std::string message(const std::expected<void, SshError>& result) {
        return result ? "ok" : result.error().message();
    }

    KeyLab lab;
    std::filesystem::path ca = lab.key("ca");
    std::unique_ptr<test_support::SshdServer> sshd;
    Runtime runtime;
    // Left at its defaults unless a test points it at an agent of its own before calling login.
    AgentEndpoints agents;
};

TEST_F(UserAuthTest, AnEncryptedKeyLogsInAndAWrongPassphraseFailsBeforeAnyAttempt) {
    auto key = lab.key("locked", "ed25519", "right horse");
    authorize(key);
    EXPECT_EQ(message(login({LoginMethod::PrivateKey{key, SecretString("right horse")}})), "ok");
    EXPECT_TRUE(sshd->wait_for_log("Accepted publickey"));

    // The key is authorized and the right passphrase has just worked, so this failure and the next
    // can only come from unlocking the file.
    auto wrong = login({LoginMethod::PrivateKey{key, SecretString("wrong")}});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().kind, SshErrorKind::PrivateKey);
    auto missing = login({LoginMethod::PrivateKey{key, std::nullopt}});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, SshErrorKind::PrivateKey);
    // Only the one successful login reached the server.
    auto log = sshd->log();
    // The first and the last match are at the same place, so the text occurs once; a second
    // accepted login would move the last one. The wait above has made sure that it is there at
    // all.
    EXPECT_EQ(log.find("Accepted publickey"), log.rfind("Accepted publickey"));
    EXPECT_EQ(log.find("Failed publickey"), std::string::npos);
}

TEST_F(UserAuthTest, CertificatesAreCheckedLocallyBeforeTheyAreOffered) {
    auto key = lab.key("user");
    auto other = lab.key("other");
    const std::string user = sshd->user();
    // The key is not in authorized_keys, so the server can accept it only through the certificate.
    // This also shows that key, CA and user name are right before the faulty certificates are
    // tried.
    EXPECT_EQ(message(login({LoginMethod::Certificate{key, lab.certify(key, ca, {"-n", user}), std::nullopt}})), "ok");
    EXPECT_TRUE(sshd->wait_for_log("Accepted publickey"));

    // ssh-keygen would write each new certificate for this key over the one before. The copies
    // keep all of them until the loop runs.
    auto copy = [&](const std::filesystem::path& cert, const std::string& name) {
        auto target = lab.dir() / name;
        std::filesystem::copy_file(cert, target);
        return target;
    };
    struct Case {
        std::filesystem::path certificate;
        std::string text;
    };
    // Each certificate is signed by the trusted CA and has a single fault, so the expected text
    // belongs to just one check.
    const std::vector<Case> cases = {
        {copy(lab.certify(key, ca, {"-n", user, "-V", "20200101000000Z:20200102000000Z"}), "expired"),
         "the certificate has expired"},
        {copy(lab.certify(key, ca, {"-n", "nobody-else"}), "principal"),
         "the certificate does not allow principal " + user},
        {copy(lab.certify(other, ca, {"-n", user}), "foreign"),
         "the certificate does not match the selected private key"},
        {copy(lab.certify(key, ca, {"-h", "-n", user}), "host"), "a host certificate cannot authenticate a user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = login({LoginMethod::Certificate{key, c.certificate, std::nullopt}});
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, SshErrorKind::InvalidCertificate);
        EXPECT_EQ(result.error().text, c.text);
    }
    auto log = sshd->log();
    // Still the one login from the start of the test: none of the faulty certificates led to
    // another.
    EXPECT_EQ(log.find("Accepted publickey"), log.rfind("Accepted publickey"));
}

TEST_F(UserAuthTest, RejectionsAndPartialSuccessAreAuthenticationFailures) {
    auto stranger = lab.key("stranger");
    EXPECT_EQ(message(login({LoginMethod::PrivateKey{stranger, std::nullopt}})), "authentication failed");
    // The root account takes no passwords here.
    EXPECT_EQ(message(login({LoginMethod::Password{SecretString("guess")}})), "authentication failed");

    // This server wants a key and then a password. The login offers the key alone, so even an
    // accepted key leaves it unfinished.
    start_sshd({"AuthenticationMethods publickey,password"});
    auto key = lab.key("user");
    authorize(key);
    EXPECT_EQ(message(login({LoginMethod::PrivateKey{key, std::nullopt}})), "authentication failed");
    // The login's message is the same as for a refused key. Only the server log shows that the key
    // was accepted and a further method was missing.
    EXPECT_TRUE(sshd->wait_for_log("Partial publickey"));
}

// PAM asks for the password through keyboard-interactive; nobody knows the
// account's password, so the login fails after one real round trip.
TEST_F(UserAuthTest, KeyboardInteractiveAnswersTheServersPrompts) {
    if (geteuid() != 0) GTEST_SKIP() << "PAM logins need root";
    start_sshd({"UsePAM yes", "PermitRootLogin yes", "KbdInteractiveAuthentication yes"},
               {"UsePAM", "PermitRootLogin"});
    class Responder : public KeyboardInteractiveResponder {
    public:
        std::string debug() const override { return "Responder"; }
        std::expected<std::vector<SecretString>, KeyboardInteractiveError> respond(
            std::string_view, std::string_view, const std::vector<KeyboardInteractivePrompt>& prompts) override {
            seen.insert(seen.end(), prompts.begin(), prompts.end());
            // One answer per prompt, because a different count would be refused locally and the
            // answers would not reach the server.
            return std::vector<SecretString>(prompts.size(), SecretString("not the password"));
        }
        std::vector<KeyboardInteractivePrompt> seen;
    };
    // The test keeps its own share of the responder, so the recorded prompts can still be read
    // when the login is over.
    auto responder = std::make_shared<Responder>();
    EXPECT_EQ(message(login({LoginMethod::KeyboardInteractive{responder}})), "authentication failed");
    // login has returned, so the responder is no longer being called and seen can be read from
    // this thread.
    ASSERT_FALSE(responder->seen.empty());
    // Without its first letter the word matches whether or not the prompt writes it with a
    // capital.
    EXPECT_NE(responder->seen[0].prompt.find("assword"), std::string::npos);
    EXPECT_FALSE(responder->seen[0].echo);
}

TEST_F(UserAuthTest, AgentLoginsUseTheChosenKey) {
    testing::SshAgentProcess agent;
    auto first = lab.key("first");
    auto second = lab.key("second");
    agent.add(first);
    agent.add(second);
    // The first key stays unauthorized, so the login can succeed only with the second.
    authorize(second);
    agents.openssh = agent.socket();
    EXPECT_EQ(message(login({LoginMethod::Agent{SshAgentBackend::OpenSsh, KeyLab::public_key(second).fingerprint()}})),
              "ok");
    // The agent still holds two ordinary ed25519 keys, but none of them counts as a security key.
    // The error names that cause instead of the general "authentication failed".
    EXPECT_EQ(message(login({LoginMethod::SecurityKey{SshAgentBackend::OpenSsh, std::nullopt}})),
              "the SSH agent contains no FIDO/U2F security-key identities");
}

TEST_F(UserAuthTest, CancellationAndTheDeadlineEndTheLogin) {
    auto key = lab.key("user");
    authorize(key);
    CancellationToken cancel;
    // Cancelled before the login begins. The key is authorized and would log in, so the error can
    // come only from the token.
    cancel.cancel();
    EXPECT_EQ(login({LoginMethod::PrivateKey{key, std::nullopt}}, std::chrono::seconds(10), cancel).error().kind,
              SshErrorKind::Cancelled);
    // No time at all is left for the exchange with the server, so the deadline wins although the
    // key is good. The error must also carry the host and port of the connection.
    auto late = login({LoginMethod::PrivateKey{key, std::nullopt}}, std::chrono::milliseconds(0));
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().kind, SshErrorKind::AuthenticationTimeout);
    EXPECT_EQ(late.error().host, "127.0.0.1");
    EXPECT_EQ(late.error().port, sshd->port());
}

TEST_F(UserAuthTest, IssuedCertificatesLogInAndAreReusedFromTheCache) {
    if (!test_support::find_program("python3") || !test_support::find_program("openssl")) GTEST_SKIP();
    // The issuer is given the CA that sshd trusts, so its certificates are good for a login. The
    // local key itself is never authorized.
    testing::IssuerServer issuer(ca);
    auto key = lab.key("local");
    vorlinth_domain::Identity key_identity;
    key_identity.kind.value = vorlinth_domain::IdentityKind::PrivateKey{key.string()};
    vorlinth_domain::VaultIssuer settings{vorlinth_domain::Uuid::new_v4(), issuer.address(), "ssh", "dev", "",
                                          issuer.cert_pem().string()};
    auto source = build_certificate_issuer(vorlinth_domain::Uuid::new_v4(), settings, key_identity, std::nullopt,
                                           SecretString("s.token"), lab.dir() / "certificates");
    ASSERT_TRUE(source) << source.error().message();
    EXPECT_EQ(message(login({LoginMethod::VaultCertificate{*source}})), "ok");
    EXPECT_EQ(message(login({LoginMethod::VaultCertificate{*source}})), "ok");
    // Two logins but one request: the second login used the certificate kept from the first.
    EXPECT_EQ(issuer.request_count(), 1u);
}

}  // namespace
}  // namespace vorlinth_ssh
