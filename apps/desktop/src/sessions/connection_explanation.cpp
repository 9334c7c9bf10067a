// The keyword table behind a failed connection's explanation.
#include "vorlinth_desktop/sessions/connection_explanation.hpp"

#include <algorithm>
#include <array>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

struct ExplanationGroup {
    std::array<std::string_view, 5> keywords;  // unused places empty
    std::string_view explanation;
};

// In order: a text that names two causes gets the earlier group's sentence
// (a changed host key that mentions a password, a refused authentication).
const std::array<ExplanationGroup, 6> kExplanationGroups{{
    {{"host key", "known_hosts"},
     "호스트 키를 확인할 수 없습니다. 서버 관리자에게 지문과 키 변경 여부를 확인하세요."},
    {{"permission denied", "publickey", "password", "auth"},
     "인증에 실패했습니다. 사용자 이름과 비밀번호·키 설정을 확인하세요."},
    {{"refused"}, "서버가 연결을 거부했습니다. 포트 번호와 SSH 서비스 동작 여부를 확인하세요."},
    {{"timed out", "timeout"}, "응답이 없습니다. 네트워크·방화벽과 호스트 전원 상태를 확인하세요."},
    {{"resolve", "lookup", "getaddrinfo", "no such host", "dns"},
     "호스트 이름을 찾지 못했습니다. 주소 철자나 DNS 설정을 확인하세요."},
    {{"unreachable", "no route"}, "호스트에 닿을 수 없습니다. 같은 네트워크인지, VPN·게이트웨이를 확인하세요."},
}};

}  // namespace

std::optional<std::string> explain_connection_error(std::string_view error) {
    // Only A to Z fold: every other byte, a UTF-8 letter's included, stays.
    std::string folded(error);
    std::ranges::transform(folded, folded.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    for (const auto& group : kExplanationGroups)
        for (const auto keyword : group.keywords)
            if (!keyword.empty() && folded.find(keyword) != std::string::npos)
                return std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), group.explanation));
    return std::nullopt;
}

}  // namespace vorlinth_desktop
