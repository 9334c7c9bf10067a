// What a failed connection's text is explained as: one table of the
// keyword groups, their order deciding every overlap, in Korean and in the
// English table.
#include "vorlinth_desktop/sessions/connection_explanation.hpp"

#include <gtest/gtest.h>

#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

// The Korean texts are compared whole, so a change of wording or punctuation in the table has to
// be made here too.
constexpr std::string_view kHostKeyExplained =
    "호스트 키를 확인할 수 없습니다. 서버 관리자에게 지문과 키 변경 여부를 확인하세요.";
constexpr std::string_view kAuthExplained = "인증에 실패했습니다. 사용자 이름과 비밀번호·키 설정을 확인하세요.";
constexpr std::string_view kRefusedExplained =
    "서버가 연결을 거부했습니다. 포트 번호와 SSH 서비스 동작 여부를 확인하세요.";
constexpr std::string_view kTimeoutExplained = "응답이 없습니다. 네트워크·방화벽과 호스트 전원 상태를 확인하세요.";
constexpr std::string_view kNameExplained = "호스트 이름을 찾지 못했습니다. 주소 철자나 DNS 설정을 확인하세요.";
constexpr std::string_view kRouteExplained =
    "호스트에 닿을 수 없습니다. 같은 네트워크인지, VPN·게이트웨이를 확인하세요.";

// The language is set for the whole process, and the other test expects Korean without choosing
// it. The destructor puts Korean back on every way out of the test, including an early return.
struct ExplanationLanguageGuard {
    ~ExplanationLanguageGuard() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

// Several texts match more than one group. The known_hosts line also mentions a password, yet the
// host key group comes first; "authentication refused" is explained as a login problem because
// that group precedes the refusals. Keywords match inside words and in either case, so "author"
// counts as "auth" and "sidnsx" as "dns". Moving a group or narrowing a keyword changes these
// results.
TEST(ConnectionExplanation, TheFirstMatchingGroupWins) {
    struct Case {
        std::string_view text;
        // Empty means that no group matches and the caller gets no explanation, as for an empty
        // text.
        std::optional<std::string_view> explained;
    };
    const Case cases[] = {
        {"HOST KEY verification failed", kHostKeyExplained},
        {"the key in known_hosts changed; password login disabled", kHostKeyExplained},
        {"Permission denied (publickey,password)", kAuthExplained},
        {"authentication refused by the server", kAuthExplained},
        {"no author of this message", kAuthExplained},
        {"Connection refused (os error 111)", kRefusedExplained},
        {"connection timed out", kTimeoutExplained},
        {"handshake timeout after 20s", kTimeoutExplained},
        {"failed to lookup address information", kNameExplained},
        {"no such host is known", kNameExplained},
        {"could not resolve example.invalid", kNameExplained},
        {"getaddrinfo failed", kNameExplained},
        {"the sidnsx thing", kNameExplained},
        {"no route to host", kRouteExplained},
        {"network is unreachable", kRouteExplained},
        {"연결이 끊어졌습니다", std::nullopt},
        {"", std::nullopt},
        {"the channel closed", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const auto explained = explain_connection_error(c.text);
        // Handled apart because an empty expectation has no text to read in the comparison below.
        if (!c.explained) {
            EXPECT_EQ(explained, std::nullopt);
            continue;
        }
        EXPECT_EQ(explained, std::string(*c.explained));
    }
}

// Changing the language changes the explanation and not the matching: "host key" and "no route"
// are still recognised, and a Korean message without a keyword still gets nothing.
TEST(ConnectionExplanation, TheEnglishTableIsUsedInEnglish) {
    ExplanationLanguageGuard guard;
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(explain_connection_error("Connection refused"),
              "The server refused the connection. Check the port number and whether the SSH service is running.");
    EXPECT_EQ(explain_connection_error("host key mismatch"),
              "Host key verification failed. Ask the server administrator to confirm the fingerprint and any key "
              "change.");
    EXPECT_EQ(explain_connection_error("no route"),
              "The host is unreachable. Check that you are on the same network, and the VPN or gateway.");
    EXPECT_EQ(explain_connection_error("연결 실패"), std::nullopt);
}

}  // namespace
}  // namespace vorlinth_desktop
