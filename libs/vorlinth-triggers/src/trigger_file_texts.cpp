/*
 * Turns trigger storage errors, and the notice about an unreadable rules file that was set aside,
 * into messages in the current UI language, by visiting the error's variant or filling a path into
 * a translated template.
 */
#include "vorlinth_triggers/trigger_file_texts.hpp"

#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_triggers {

std::string triggers_error_text(const TriggersError& error) {
    const vorlinth_i18n::UiLanguage language = vorlinth_i18n::current_language();
    // There is one overload per alternative and no catch-all, so a new TriggersError case does not
    // compile here until it has a message.
    struct Visitor {
        vorlinth_i18n::UiLanguage language;
        std::string operator()(const TriggersError::Unreadable& e) const {
            return vorlinth_i18n::translate_fmt(language, "triggers.json 을 읽지 못했습니다: {0}",
                                                vorlinth_i18n::user_error_text(e.error));
        }
        // The inner error's text goes out as it is, without the triggers.json prefix that
        // Unreadable adds.
        std::string operator()(const TriggersError::Storage& e) const {
            return vorlinth_i18n::user_error_text(e.error);
        }
        // The codec's own description names a JSON detail no person acts on:
        // what can be done is finding the rule or entry with the odd text.
        std::string operator()(const TriggersError::Encode&) const {
            return std::string(vorlinth_i18n::translate(
                language, "트리거 규칙을 쓰지 못했습니다: UTF-8 이 아닌 텍스트가 든 규칙이 있습니다"));
        }
        std::string operator()(const TriggersError::HistoryEncode&) const {
            return std::string(vorlinth_i18n::translate(
                language, "트리거 실행 기록을 쓰지 못했습니다: UTF-8 이 아닌 텍스트가 든 항목이 있습니다"));
        }
    };
    // The visitor carries the language read above, so the whole message is made in one language.
    return std::visit(Visitor{language}, error.value());
}

std::string set_aside_rules_text(const std::filesystem::path& kept_as) {
    return vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(),
                                        "triggers.json 을 읽을 수 없어 다음 위치에 보관했습니다: {0}",
                                        kept_as.string());
}

}  // namespace vorlinth_triggers
