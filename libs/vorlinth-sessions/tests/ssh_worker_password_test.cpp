// A host that logs in with a password against an sshd that checks passwords
// (a PAM set-up of the test's own): a password that is not stored is asked
// for before anything connects (and never kept), and one the server refused
// is asked for again on the next attempt instead of being sent once more,
// the typed one replacing it once it logged in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "language_scope.hpp"
#include "ssh_worker_fixture.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_secrets/accounts.hpp"

namespace vorlinth_sessions {
namespace {

using testing::WorkerScreen;
using testing::WorkerSecretStore;
using testing::WorkerVault;

constexpr const char* kRightPassword = "the right password";

class SshWorkerPasswords : public ::testing::Test {
protected:
    static inline std::unique_ptr<test_support::PamMatrix> pam_;
    static inline std::unique_ptr<test_support::SshdServer> sshd_;

    static void SetUpTestSuite() {
        if (!test_support::SshdServer::available()) return;
        pam_ = std::make_unique<test_support::PamMatrix>(
            "sshd", std::vector<test_support::PamUser>{{test_support::PamMatrix::current_user(), kRightPassword}});
        if (!pam_->ok()) return;
        sshd_ = std::make_unique<test_support::SshdServer>(pam_->sshd_options());
    }
    static void TearDownTestSuite() {
        sshd_.reset();
        pam_.reset();
    }

    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        ASSERT_TRUE(pam_ && pam_->ok()) << (pam_ ? pam_->error() : "");
        ASSERT_TRUE(sshd_);
        host_id = vault.add_host("web", "127.0.0.1", sshd_->port(), sshd_->user(),
                                 {vorlinth_domain::HostAuthentication::Password{}})
                      .id;
        test_support::write_file(known_hosts(),
                                 "[127.0.0.1]:" + std::to_string(sshd_->port()) + " " + sshd_->host_public_key());
    }

    std::filesystem::path known_hosts() const { return vault.dir / "known_hosts"; }
    std::size_t logins_tried() const {
        const std::string log = sshd_->log();
        std::size_t count = 0;
        for (auto at = log.find("Connection from"); at != std::string::npos; at = log.find("Connection from", at + 1))
            ++count;
        return count;
    }
    // Logs in through the session and ends its shell.
    static void expect_shell(WorkerScreen& screen) {
        ASSERT_TRUE(screen.next_of<session_events::Connected>()) << testing::describe_end(screen.last);
        screen.type("exit 4\n");
        auto end = screen.end();
        ASSERT_TRUE(end && std::holds_alternative<session_events::Closed>(*end)) << testing::describe_end(end);
        EXPECT_EQ(std::get<session_events::Closed>(*end).exit_status, 4u);
    }

    WorkerVault vault;
    vorlinth_domain::Uuid host_id;
    std::shared_ptr<WorkerSecretStore> secrets = std::make_shared<WorkerSecretStore>();
};

TEST_F(SshWorkerPasswords, APasswordThatIsNotStoredIsAskedForBeforeConnecting) {
    const auto before = logins_tried();
    WorkerScreen screen;
    screen.start(vault.save(), secrets, known_hosts(), host_id);
    auto request = screen.next_of<session_events::PasswordRequest>();
    ASSERT_TRUE(request) << testing::describe_end(screen.last);
    EXPECT_EQ(request->host_id, host_id);
    EXPECT_FALSE(request->passphrase);
    EXPECT_EQ(request->target, sshd_->user() + "@127.0.0.1:" + std::to_string(sshd_->port()));
    EXPECT_EQ(request->host_name, "web");
    EXPECT_EQ(request->place, std::nullopt) << "a direct connection has no place in a chain";
    EXPECT_EQ(logins_tried(), before) << "nothing connects before the answer";
    EXPECT_FALSE(request->kept_on_login);
    request->reply.send(vorlinth_ssh::SecretString(kRightPassword));
    expect_shell(screen);
    EXPECT_TRUE(secrets->entries.empty()) << "a typed password is used, not stored";
}

TEST_F(SshWorkerPasswords, AStoredPasswordTheServerRefusesIsAskedForOnTheNextAttempt) {
    secrets->entries[vorlinth_secrets::host_password_account(host_id)] = "an old password";
    std::optional<vorlinth_domain::Uuid> refused;
    {
        WorkerScreen screen;
        screen.start(vault.save(), secrets, known_hosts(), host_id);
        auto end = screen.end();
        ASSERT_TRUE(end && std::holds_alternative<session_events::Failed>(*end)) << testing::describe_end(end);
        EXPECT_EQ(std::count(screen.names.begin(), screen.names.end(), "PasswordRequest"), 0)
            << "a stored password is used without asking";
        const auto& failure = std::get<session_events::Failed>(*end).failure;
        EXPECT_NE(failure.message.find("authentication failed"), std::string::npos) << failure.message;
        refused = failure.refused_password_host;
        EXPECT_EQ(refused, host_id);
    }
    // The next attempt asks, saying that the host will keep what is typed;
    // the typed password logs in and replaces the refused one, so that the
    // attempt after it logs in without asking.
    WorkerScreen again;
    again.start(vault.save(), secrets, known_hosts(), host_id, refused);
    auto request = again.next_of<session_events::PasswordRequest>();
    ASSERT_TRUE(request) << testing::describe_end(again.last);
    EXPECT_EQ(request->host_id, host_id);
    EXPECT_TRUE(request->kept_on_login);
    request->reply.send(vorlinth_ssh::SecretString(kRightPassword));
    expect_shell(again);
    EXPECT_EQ(secrets->entries.at(vorlinth_secrets::host_password_account(host_id)), kRightPassword);
    WorkerScreen third;
    third.start(vault.save(), secrets, known_hosts(), host_id);
    expect_shell(third);
    EXPECT_EQ(std::count(third.names.begin(), third.names.end(), "PasswordRequest"), 0);
}

// A password typed in vain is never kept: the refused stored one stays
// until one logs in.
TEST_F(SshWorkerPasswords, ATypedPasswordTheServerRefusesAlsoIsNotKept) {
    secrets->entries[vorlinth_secrets::host_password_account(host_id)] = "an old password";
    WorkerScreen screen;
    screen.start(vault.save(), secrets, known_hosts(), host_id, host_id);
    auto request = screen.next_of<session_events::PasswordRequest>();
    ASSERT_TRUE(request) << testing::describe_end(screen.last);
    request->reply.send(vorlinth_ssh::SecretString("still a wrong password"));
    auto end = screen.end();
    ASSERT_TRUE(end && std::holds_alternative<session_events::Failed>(*end)) << testing::describe_end(end);
    EXPECT_EQ(secrets->entries.at(vorlinth_secrets::host_password_account(host_id)), "an old password");
}

// Where no credential store can be reached the stored password is missed,
// said once before the question, and the typed password logs in.
TEST_F(SshWorkerPasswords, WithoutAReachableStoreThePasswordIsAskedForAndLogsIn) {
    secrets->unreachable = true;
    WorkerScreen screen;
    screen.start(vault.save(), secrets, known_hosts(), host_id);
    auto missed = screen.next_of<session_events::StoreUnreachable>();
    ASSERT_TRUE(missed) << testing::describe_end(screen.last);
    EXPECT_EQ(missed->reason, "Cannot autolaunch D-Bus without X11 $DISPLAY");
    auto request = screen.next_of<session_events::PasswordRequest>();
    ASSERT_TRUE(request) << testing::describe_end(screen.last);
    EXPECT_FALSE(request->passphrase);
    EXPECT_EQ(request->host_id, host_id);
    request->reply.send(vorlinth_ssh::SecretString(kRightPassword));
    expect_shell(screen);
    EXPECT_EQ(std::count(screen.names.begin(), screen.names.end(), "StoreUnreachable"), 1);
    EXPECT_EQ(secrets->accounts_read, std::vector<std::string>{vorlinth_secrets::host_password_account(host_id)})
        << "the store is tried once, for the host's password";
}

// What the session's failure card says of a refused login: behind a jump
// host the text names the destination's hop, a direct connection's does not,
// and either way the refused host is the one asked about next time.
TEST_F(SshWorkerPasswords, ARefusedDestinationBehindAJumpHostIsNamedWithItsHop) {
    const auto jump_id = vault
                             .add_host("bastion", "127.0.0.1", sshd_->port(), sshd_->user(),
                                       {vorlinth_domain::HostAuthentication::Password{}})
                             .id;
    auto& inner = vault.add_host("inner", "127.0.0.1", sshd_->port(), sshd_->user(),
                                 {vorlinth_domain::HostAuthentication::Password{}});
    inner.jump_host_ids = {jump_id};
    const auto inner_id = inner.id;
    secrets->entries[vorlinth_secrets::host_password_account(jump_id)] = kRightPassword;
    secrets->entries[vorlinth_secrets::host_password_account(inner_id)] = "an old password";
    secrets->entries[vorlinth_secrets::host_password_account(host_id)] = "an old password";
    const testing::LanguageScope korean(vorlinth_i18n::UiLanguage::Ko);
    const auto failure_of = [&](const vorlinth_domain::Uuid& host) -> std::optional<ConnectionFailure> {
        WorkerScreen screen;
        screen.start(vault.save(), secrets, known_hosts(), host);
        auto end = screen.end();
        EXPECT_TRUE(end && std::holds_alternative<session_events::Failed>(*end)) << testing::describe_end(end);
        if (!end || !std::holds_alternative<session_events::Failed>(*end)) return std::nullopt;
        return std::get<session_events::Failed>(*end).failure;
    };

    const auto direct = failure_of(host_id);
    const auto chained = failure_of(inner_id);
    ASSERT_TRUE(direct && chained);
    EXPECT_EQ(direct->message, "authentication failed");
    EXPECT_EQ(direct->user_text.find("경로의"), std::string::npos) << direct->user_text;
    EXPECT_EQ(direct->refused_password_host, host_id);
    EXPECT_EQ(chained->message, "SSH chain failed at hop 2 (inner): authentication failed");
    EXPECT_EQ(chained->user_text, "inner에 연결하지 못했습니다(경로의 2번째): " + direct->user_text);
    EXPECT_EQ(chained->refused_password_host, inner_id);
    EXPECT_EQ(direct->failed_hop, std::nullopt);
    EXPECT_EQ(chained->failed_hop, (FailedHop{.place = 2, .host = "inner", .message = "authentication failed"}));
}

}  // namespace
}  // namespace vorlinth_sessions
