/*
 * Logs in to a local sshd with keys held by an SSH agent and compares the returned result with
 * what the server logged. The fixture starts a server that trusts certificates of the lab's CA. A
 * test loads keys into an agent, appends the public keys the server should accept to
 * authorized_keys and calls login_through, which opens a new session for each login. Fingerprints
 * in the server log then tell which keys were used or offered.
 */
#include "vorlinth_ssh/auth/libssh_agent_login.hpp"

#include <gtest/gtest.h>
#include <libssh/libssh.h>

#include <fstream>

#include "agent_fixture.hpp"
#include "fake_sk_agent.hpp"
#include "key_lab.hpp"
#include "test_support/sshd.hpp"

namespace vorlinth_ssh {
namespace {

using testing::FakeSecurityKeyAgent;
using testing::KeyLab;
using testing::SshAgentProcess;

// A connected libssh session whose host key is not checked (the transport's
// host-key trust is tested on its own).
struct Connected {
    explicit Connected(const test_support::SshdServer& sshd) {
        session = ssh_new();
        // libssh reads the port through a pointer to int, so it needs a variable that lives until
        // the option is set.
        int port = sshd.port();
        ssh_options_set(session, SSH_OPTIONS_HOST, "127.0.0.1");
        ssh_options_set(session, SSH_OPTIONS_PORT, &port);
        ssh_options_set(session, SSH_OPTIONS_USER, sshd.user().c_str());
        connected = ssh_connect(session) == SSH_OK;
        login = std::make_unique<LibsshAgentLogin>(session);
    }
    ~Connected() {
        // The login object was given the raw session, so it must go before ssh_free. Left to the
        // normal member destruction, it would be destroyed after this body, when the session is
        // already freed.
        login.reset();
        ssh_disconnect(session);
        ssh_free(session);
    }
    ssh_session session = nullptr;
    bool connected = false;
    std::unique_ptr<LibsshAgentLogin> login;
};

void authorize(const test_support::SshdServer& sshd, const std::string& line) {
    // Append mode keeps the keys added earlier. The temporary stream is closed at the end of the
    // statement, so the line is in the file before a login starts.
    std::ofstream(sshd.dir() / "authorized_keys", std::ios::app) << line << "\n";
}

std::string fingerprint(const std::filesystem::path& key) {
    return KeyLab::public_key(key).fingerprint();
}

class LibsshAgentLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        test_support::SshdOptions options;
        options.extra_config = {"TrustedUserCAKeys " + (lab.dir() / "ca.pub").string()};
        sshd = std::make_unique<test_support::SshdServer>(options);
    }

    // Connects afresh and logs in through the agent listening on `socket`.
    auto login_through(const std::filesystem::path& socket, SshAgentBackend backend,
                       std::optional<std::string> chosen_fingerprint = std::nullopt, bool security_key = false) {
        connection = std::make_unique<Connected>(*sshd);
        // ASSERT_TRUE works only in functions that return void, so a failed connection is recorded
        // here and the login call still runs.
        EXPECT_TRUE(connection->connected);
        AgentEndpoints endpoints;
        endpoints.openssh = socket;
        return authenticate_with_agent_backend(
            *connection->login,
            AgentLoginRequest{sshd->user(), backend, std::move(chosen_fingerprint), security_key}, endpoints);
    }

    KeyLab lab;
    // Created with the fixture, after lab and before SetUp, so the CA key exists when the server
    // is configured to trust it. Moving it above lab would use lab before its construction.
    std::filesystem::path ca = lab.key("ca");
    std::unique_ptr<test_support::SshdServer> sshd;
    std::unique_ptr<Connected> connection;  // dropped before the server
};

TEST_F(LibsshAgentLoginTest, OffersOnlyTheChosenIdentityToTheServer) {
    SshAgentProcess agent;
    auto first = lab.key("first");
    auto second = lab.key("second");
    agent.add(first);
    agent.add(second);
    authorize(*sshd, test_support::read_file(first.string() + ".pub"));
    authorize(*sshd, test_support::read_file(second.string() + ".pub"));

    // The server would accept either key, so only the chosen fingerprint can keep the first one
    // out.
    auto result = login_through(agent.socket(), SshAgentBackend::OpenSsh, fingerprint(second));
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_TRUE(result->authenticated);
    // The server writes its log in its own time. Waiting for the accepted line first gives the two
    // searches below a log that already covers this login.
    ASSERT_TRUE(sshd->wait_for_log("Accepted publickey"));
    EXPECT_NE(sshd->log().find(fingerprint(second)), std::string::npos);
    EXPECT_EQ(sshd->log().find(fingerprint(first)), std::string::npos) << sshd->log();
}

TEST_F(LibsshAgentLoginTest, GoesOnAfterARejectedKeyAndLogsInWithItsCertificate) {
    SshAgentProcess agent;
    auto stranger = lab.key("stranger");
    auto holder = lab.key("holder");
    // The principal must be the login user, and no authorized_keys line is written here: the plain
    // key is refused and only the CA's signature can open the account.
    lab.certify(holder, ca, {"-n", sshd->user()});
    agent.add(holder);  // the key and its certificate; only the certificate is trusted

    auto result = login_through(agent.socket(), SshAgentBackend::OpenSsh);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_TRUE(result->authenticated);
    EXPECT_TRUE(sshd->wait_for_log("Accepted publickey"));
    EXPECT_NE(sshd->log().find("CERT"), std::string::npos) << sshd->log();
}

TEST_F(LibsshAgentLoginTest, ASecurityKeyIdentityLogsIn) {
    FakeSecurityKeyAgent sk_agent(lab.dir() / "sk.sock");
    authorize(*sshd, sk_agent.authorized_key());
    auto result = login_through(sk_agent.path(), SshAgentBackend::Auto, std::nullopt, true);
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_TRUE(result->authenticated);
    // A hardware key normally asks for a touch per signature, so a second signature in one login
    // would mean a second touch for the user.
    EXPECT_EQ(sk_agent.signatures(), 1);
}

TEST_F(LibsshAgentLoginTest, ARefusedKeyIsARejectionWithTheRemainingMethods) {
    SshAgentProcess agent;
    agent.add(lab.key("stranger"));
    auto result = login_through(agent.socket(), SshAgentBackend::OpenSsh);
    // A refusal by the server is a value with authenticated set to false, not an error. Errors are
    // for logins that could not be carried through, as in the signing test below.
    ASSERT_TRUE(result) << result.error().message();
    EXPECT_FALSE(result->authenticated);
    EXPECT_NE(std::find(result->methods.begin(), result->methods.end(), "publickey"), result->methods.end());
}

TEST_F(LibsshAgentLoginTest, ASigningFailureEndsTheLoginBeforeLaterKeys) {
    SshAgentProcess agent;
    auto confirm = lab.key("confirm");
    auto second = lab.key("second");
    // A key that needs a confirmation nobody can give: the agent refuses to sign.
    agent.add(confirm, {"-c"});
    agent.add(second);
    // The server must accept this key, otherwise it would turn the offer down and the agent might
    // never be asked to sign.
    authorize(*sshd, test_support::read_file(confirm.string() + ".pub"));
    authorize(*sshd, test_support::read_file(second.string() + ".pub"));

    auto result = login_through(agent.socket(), SshAgentBackend::OpenSsh);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "SSH agent signing failed: agent refused the sign request");
    // The second key is authorized and would have logged in. Its missing fingerprint shows that
    // the login stopped at the failed signature instead of trying it.
    EXPECT_EQ(sshd->log().find(fingerprint(second)), std::string::npos) << sshd->log();
}

}  // namespace
}  // namespace vorlinth_ssh
