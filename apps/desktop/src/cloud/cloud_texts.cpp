/*
 * Turns cloud errors and sync times into the text the cloud page shows, handing Korean source
 * strings to the translator as keys. A fresh error goes through cloud_error_message, which picks
 * the sentence by the error's case and, for some cases, by provider. A stored error goes through
 * cloud_last_error_text, which rebuilds the case if it can and then takes the same path. The
 * overloads without a language use the current one. Nothing here keeps state.
 */
#include "vorlinth_desktop/cloud/cloud_texts.hpp"

#include <array>
#include <ctime>
#include <string_view>
#include <type_traits>
#include <variant>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {

namespace cloud_texts_detail {

// One text per provider, in the order of `CloudProvider`.
std::string_view cloud_texts_for(const std::array<std::string_view, 3>& texts, vorlinth_cloud::CloudProvider provider) {
    // The enum's value is the index, with no range check, so it must be 0 to 2. A fourth provider
    // needs a larger array and one more text at each call. The view returned points at the
    // caller's string literals, so it outlives the array.
    return texts[static_cast<std::size_t>(provider)];
}

// Translated text, then ": " and an untranslated detail.
std::string cloud_texts_with_detail(vorlinth_i18n::UiLanguage language, std::string_view korean,
                                    std::string_view detail) {
    std::string text(vorlinth_i18n::translate(language, korean));
    text += ": ";
    text += detail;
    return text;
}

// The detail must equal a known code exactly. "tenant" gives its own sentence, while an unlisted
// "bad line" gives the general one followed by ": bad line".
std::string cloud_configuration_text(vorlinth_i18n::UiLanguage language, const std::string& detail) {
    const struct {
        std::string_view detail;
        std::string_view korean;
    } known[] = {
        {"tenant", "테넌트 ID 형식이 맞지 않습니다"},
        {"not found", "프로필을 찾지 못했습니다"},
        {"subscription", "구독 ID 를 찾지 못했거나 형식이 맞지 않습니다"},
        {"az-cli-missing", "Azure CLI(az)를 찾지 못했습니다. 설치하고 az login 하거나 서비스 주체를 쓰세요"},
        {"aws-cli-missing", "이 프로필에는 키가 없고 AWS CLI 도 찾지 못했습니다(SSO · 역할 전환은 AWS CLI 가 필요)"},
    };
    for (const auto& entry : known)
        if (entry.detail == detail) return std::string(vorlinth_i18n::translate(language, entry.korean));
    return cloud_texts_with_detail(language, "프로필을 읽지 못했습니다", detail);
}

}  // namespace cloud_texts_detail

std::string cloud_error_message(vorlinth_i18n::UiLanguage language, const vorlinth_cloud::CloudError& error,
                                vorlinth_cloud::CloudProvider provider) {
    using vorlinth_cloud::CloudError;
    using vorlinth_cloud::CloudProvider;
    using cloud_texts_detail::cloud_texts_for;
    auto text = [language](std::string_view korean) { return std::string(vorlinth_i18n::translate(language, korean)); };
    // Each branch is chosen at compile time from the case's type, so a branch may use fields that
    // only its own case has, such as detail or code.
    return std::visit(
        [&](const auto& value) -> std::string {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, CloudError::InvalidCredentials>) {
                return text(cloud_texts_for(
                    {"자격 증명이 맞지 않습니다. 액세스 키 · 프로필을 확인하세요",
                     "API 토큰이 맞지 않거나 만료됐습니다. 토큰을 다시 넣으세요",
                     "Azure 자격 증명이 맞지 않습니다. 테넌트 · 클라이언트 ID · 비밀을 확인하세요"},
                    provider));
            } else if constexpr (std::is_same_v<Case, CloudError::PermissionDenied>) {
                return text(cloud_texts_for({"권한이 없습니다. ec2:DescribeInstances · ec2:DescribeRegions 를 허용하세요",
                                             "토큰에 읽기 권한이 없습니다. 읽기(Read) 범위 토큰을 만드세요",
                                             "구독에 읽기 권한이 없습니다. 「읽기 권한자」 역할을 주세요"},
                                            provider));
            } else if constexpr (std::is_same_v<Case, CloudError::CredentialsExpired>) {
                return text(provider == CloudProvider::Azure
                                ? "Azure 로그인이 만료됐습니다. az login 으로 다시 로그인한 뒤 시도하세요"
                                : "자격 증명이 만료됐습니다. aws sso login 등으로 다시 받은 뒤 시도하세요");
            } else if constexpr (std::is_same_v<Case, CloudError::Configuration>) {
                return cloud_texts_detail::cloud_configuration_text(language, value.detail);
            } else if constexpr (std::is_same_v<Case, CloudError::Throttled>) {
                return text("요청이 너무 많아 공급자가 거절했습니다. 잠시 뒤 다시 시도하세요");
            } else if constexpr (std::is_same_v<Case, CloudError::Network>) {
                return text("공급자에 연결하지 못했습니다. 네트워크 · 프록시를 확인하세요");
            } else if constexpr (std::is_same_v<Case, CloudError::Provider>) {
                // The provider's code is appended as received, untranslated.
                return cloud_texts_detail::cloud_texts_with_detail(language, "공급자 오류", value.code);
            } else if constexpr (std::is_same_v<Case, CloudError::UnreadableReply>) {
                return text("공급자 응답을 읽지 못했습니다");
            } else if constexpr (std::is_same_v<Case, CloudError::TooManyInstances>) {
                return text("인스턴스가 너무 많습니다(10,000개까지). 지역을 줄이세요");
            } else if constexpr (std::is_same_v<Case, CloudError::TimedOut>) {
                return text("시간이 너무 오래 걸려 멈췄습니다. 지역을 줄여 다시 시도하세요");
            } else if constexpr (std::is_same_v<Case, CloudError::SecretMissing>) {
                return text(
                    "OS 키체인에 이 연결의 비밀이 없어 공급자에 아무것도 보내지 않았습니다. 연결을 편집해 "
                    "비밀을 다시 넣으세요");
            } else {
                // Only Cancelled may reach this branch. A case added to CloudError without a text
                // stops the build here instead of being shown as a cancellation.
                static_assert(std::is_same_v<Case, CloudError::Cancelled>);
                return text("취소했습니다");
            }
        },
        error.value());
}

std::string cloud_error_message(const vorlinth_cloud::CloudError& error, vorlinth_cloud::CloudProvider provider) {
    return cloud_error_message(vorlinth_i18n::current_language(), error, provider);
}

// No stored error gives an empty string. A stored form that can be read back is worded afresh in
// the language asked for.
std::string cloud_last_error_text(vorlinth_i18n::UiLanguage language, const vorlinth_cloud::Connection& connection) {
    if (!connection.last_error) return {};
    // A file of an earlier version keeps the error's case.
    if (const auto error = vorlinth_cloud::CloudError::from_stored_form(*connection.last_error))
        return cloud_error_message(language, *error, connection.provider);
    // Text that is no stored form is shown as written, so it stays in the language that was in use
    // when the sync failed.
    return *connection.last_error;
}

std::string last_sync_text(vorlinth_i18n::UiLanguage language, std::optional<std::int64_t> last_sync_ms) {
    if (!last_sync_ms) return std::string(vorlinth_i18n::translate(language, "아직 안 함"));
    // Whole seconds rounded down, so that a moment before 1970 stays in its
    // own minute; the milliseconds never show.
    std::int64_t seconds = *last_sync_ms / 1000;
    // Division rounds toward zero, so negative values with a remainder need one second less. For
    // -1 the quotient is 0 and the remainder -1, which gives -1, the last second of 1969 in UTC.
    // For -2000 the remainder is 0 and -2 stands.
    if (*last_sync_ms % 1000 < 0) --seconds;
    const auto moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A time the calendar cannot express gives an empty text.
    if (localtime_r(&moment, &local) == nullptr) return {};
    char text[32];
    // The format makes 11 characters, as in "03-07 09:05", which fits the buffer with its
    // terminator. The length returned leaves the terminator out. The year is not shown.
    const std::size_t length = std::strftime(text, sizeof text, "%m-%d %H:%M", &local);
    return std::string(text, length);
}

std::string last_sync_text(std::optional<std::int64_t> last_sync_ms) {
    return last_sync_text(vorlinth_i18n::current_language(), last_sync_ms);
}

}  // namespace vorlinth_desktop
