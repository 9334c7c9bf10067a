/*
 * Checks how errors become what a failed session shows: two flags, for whether a new attempt may
 * get through and whether the user must decide first, and the texts beside them. SSH errors and a
 * local terminal error go through failure_flags, while whole ConnectionFailure values from the
 * other two functions are compared part by part. The last test changes the shared UI language and
 * unsets it again at its end.
 */
#include "vorlinth_sessions/connection_failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_local/local_terminal_error.hpp"

namespace vorlinth_sessions {
namespace {

using vorlinth_ssh::ProtocolError;
using vorlinth_ssh::ProtocolErrorClass;
using vorlinth_ssh::SshError;
using K = vorlinth_ssh::SshErrorKind;
using IoError = vorlinth_domain::IoError;

// The message is the same for each class, so the table's differing flags can come only from the
// class and the optional I/O error.
SshError transport(ProtocolErrorClass error_class, std::optional<IoError> io = std::nullopt) {
    return SshError::connection(ProtocolError{error_class, "transport failed", std::move(io)});
}

// A chain hop takes the flags of the error it wraps: behind the same jump host an unknown key
// gives decide and a timeout gives retry. For transport errors the class decides: Timeout,
// Disconnect and Io give retry, Algorithm and Other give neither.
TEST(FailureFlags, RetryableWhenANewAttemptMayGetThrough) {
    const FailureFlags retry{true, false};
    const FailureFlags decide{false, true};
    const FailureFlags neither{};
    const struct {
        const char* name;
        SshError error;
        FailureFlags flags;
    } cases[] = {
        {"timeout", SshError::timeout("h", 22), retry},
        {"authentication timeout", SshError::authentication_timeout("h", 22), retry},
        {"channel timeout", SshError::channel_timeout("opening a terminal channel"), retry},
        {"network", SshError::network(IoError::from_errno(ECONNREFUSED)), retry},
        {"name", SshError::dns_resolution("h", IoError::from_errno(ENOENT)), retry},
        {"shell closed", SshError::of(K::RemoteShellClosed), retry},
        {"transport timed out", transport(ProtocolErrorClass::Timeout), retry},
        {"transport hung up", transport(ProtocolErrorClass::Disconnect), retry},
        {"transport read failed", transport(ProtocolErrorClass::Io, IoError::from_errno(ECONNRESET)), retry},
        {"no common algorithm", transport(ProtocolErrorClass::Algorithm), neither},
        {"malformed packet", transport(ProtocolErrorClass::Other), neither},
        {"unknown host key", SshError::unknown_host_key("SHA256:abc"), decide},
        {"unknown key behind a jump host", SshError::chain_hop(1, "jump", SshError::unknown_host_key("SHA256:abc")),
         decide},
        {"jump host timed out", SshError::chain_hop(1, "jump", SshError::timeout("jump", 22)), retry},
        {"authentication failed", SshError::of(K::AuthenticationFailed), neither},
        {"cancelled", SshError::of(K::Cancelled), neither},
        {"host key rejected", SshError::host_key_rejected("changed"), neither},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure_flags(c.error), c.flags) << c.name;
    EXPECT_EQ(failure_flags(vorlinth_local::LocalTerminalError::pty("gone")), neither);
}

// The one text fills message, detail and user_text alike, so no English line is put in front of
// it, and both flags stay false.
TEST(FailureFlags, AFailureBeforeConnectingShowsOneTextEverywhere) {
    const auto failure = failure_before_connecting("호스트를 찾을 수 없습니다");
    EXPECT_EQ(failure, (ConnectionFailure{"호스트를 찾을 수 없습니다", "호스트를 찾을 수 없습니다",
                                          "호스트를 찾을 수 없습니다", false, false}));
}

TEST(ConnectionErrorText, CarriesTheEnglishMessageTheSummaryAndTheUsersText) {
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    const SshError timeout = SshError::timeout("db.example", 2222);
    const ConnectionFailure failure = connection_error_text(timeout);
    EXPECT_EQ(failure.message, timeout.message());
    // Rendered in English explicitly, because the detail stays English while the UI language is
    // Korean here.
    const std::string english =
        vorlinth_i18n::error_text_or_display(timeout).render(vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(failure.detail, timeout.message() + "\n" + english);
    EXPECT_EQ(failure.user_text, vorlinth_i18n::user_error_text(timeout));
    EXPECT_NE(failure.user_text, english) << "the user's text follows the UI language";
    EXPECT_NE(failure.user_text.find("db.example"), std::string::npos);
    EXPECT_TRUE(failure.retryable);
    EXPECT_FALSE(failure.needs_decision);

    const auto local = vorlinth_local::LocalTerminalError::pty("gone");
    const ConnectionFailure local_failure = connection_error_text(local);
    EXPECT_EQ(local_failure.message, local.message());
    EXPECT_FALSE(local_failure.retryable);
    EXPECT_FALSE(local_failure.needs_decision);
    // Without this, later tests in the same process would run in Korean. The EXPECT checks above
    // do not leave the test when they fail, so the reset is still reached.
    vorlinth_i18n::set_ui_language(std::nullopt);
}

}  // namespace
}  // namespace vorlinth_sessions
