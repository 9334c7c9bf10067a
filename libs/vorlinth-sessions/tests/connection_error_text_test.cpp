#include <gtest/gtest.h>

#include <string>

#include "language_scope.hpp"
#include "vorlinth_elevation/elevation_error.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_local/local_terminal_error.hpp"
#include "vorlinth_serial/serial_error.hpp"
#include "vorlinth_sessions/connection_failure.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_sessions {
namespace {

// The English message first, then the English sentence of the error (the
// generic one for an error without a sentence), and the user's text in the
// UI language.
TEST(ConnectionErrorText, MessageDetailAndUserText) {
    const testing::LanguageScope korean(vorlinth_i18n::UiLanguage::Ko);
    const auto serial = connection_error_text(vorlinth_serial::SerialError::timeout());
    EXPECT_EQ(serial,
              (ConnectionFailure{"시리얼 포트 작업 시간이 초과되었습니다", "Serial port operation timed out",
                                 "Serial port operation timed out\nSerial port operation timed out", false, false}));

    const testing::LanguageScope english(vorlinth_i18n::UiLanguage::En);
    const auto pty = connection_error_text(vorlinth_local::LocalTerminalError::pty("gone"));
    EXPECT_EQ(pty, (ConnectionFailure{"Local PTY failed: gone", "local PTY failed: gone",
                                      "local PTY failed: gone\nLocal PTY failed: gone", false, false}));
    const auto untabled = connection_error_text(vorlinth_elevation::ElevationError::failed("odd"));
    EXPECT_EQ(untabled.detail, "odd\nThe operation could not be completed.\nodd");

    const auto ssh = connection_error_text(vorlinth_ssh::SshError::timeout("h", 22));
    EXPECT_TRUE(ssh.retryable);
    EXPECT_FALSE(ssh.needs_decision);
    EXPECT_EQ(ssh.detail.rfind(ssh.message + "\n", 0), 0u);
}

// A jump chain's failure names the hop whose own error ended it (the
// innermost one the chain wraps) with that error's words alone; a direct
// connection's names none.
TEST(ConnectionErrorText, AChainsFailureNamesItsFailedHop) {
    using vorlinth_ssh::SshError;
    const auto refused = SshError::of(vorlinth_ssh::SshErrorKind::AuthenticationFailed);
    EXPECT_EQ(connection_error_text(refused).failed_hop, std::nullopt);
    EXPECT_EQ(connection_error_text(SshError::chain_hop(2, "jump2-wrongkey", refused)).failed_hop,
              (FailedHop{.place = 2, .host = "jump2-wrongkey", .message = "authentication failed"}));
    const auto timeout = SshError::timeout("db", 2222);
    const auto nested =
        connection_error_text(SshError::chain_hop(1, "bastion", SshError::chain_hop(3, "inner", timeout)));
    EXPECT_EQ(nested.failed_hop, (FailedHop{.place = 3, .host = "inner", .message = timeout.message()}));
    EXPECT_TRUE(nested.retryable) << "judged by the hop's own error";
}

// A host key refused because another user could change known_hosts: the
// user's text (in the UI language, naming what let them) is what to look
// at, directly or on a jump chain's hop; any other refusal is explained by
// its words.
TEST(ConnectionErrorText, AKnownHostsOthersCanChangeIsToldByTheUserText) {
    using vorlinth_ssh::SshError;
    const testing::LanguageScope english(vorlinth_i18n::UiLanguage::En);
    SshError untrusted = SshError::host_key_rejected("known_hosts: not trusted");
    untrusted.known_hosts_untrusted =
        vorlinth_domain::TrustProblem{.kind = vorlinth_domain::TrustProblemKind::OthersCanWrite, .path = "/srv/ssh"};
    const std::string told =
        "Another user can change known_hosts, so its host keys are not trusted: /srv/ssh can be written by other users";
    const auto direct = connection_error_text(untrusted);
    EXPECT_TRUE(direct.user_text_explains);
    EXPECT_EQ(direct.user_text, told);
    // The card's detail begins with its English message: known_hosts not
    // trusted, not a changed key.
    EXPECT_TRUE(direct.detail.starts_with("known_hosts is not trusted: known_hosts: not trusted\n")) << direct.detail;
    const auto hop = connection_error_text(SshError::chain_hop(2, "bastion", untrusted));
    EXPECT_TRUE(hop.user_text_explains) << "judged by the hop's own error";
    EXPECT_NE(hop.user_text.find(told), std::string::npos) << hop.user_text;
    EXPECT_FALSE(connection_error_text(SshError::host_key_rejected("the key changed")).user_text_explains);
}

}  // namespace
}  // namespace vorlinth_sessions
