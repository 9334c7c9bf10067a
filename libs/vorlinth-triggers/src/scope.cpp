/*
 * Turns a scope into the text shown for it: fixed wording for all or local terminals, a looked-up
 * name for a host or group. The first overload only unpacks the app data for the second, and an id
 * that matches nothing gives a "not found" text.
 */
#include "vorlinth_triggers/scope.hpp"

#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_triggers {

std::string scope_label(const Scope& scope, const vorlinth_domain::AppData& data, vorlinth_i18n::UiLanguage language) {
    return scope_label(scope, data.hosts, data.groups, language);
}

std::string scope_label(const Scope& scope, std::span<const vorlinth_domain::Host> hosts,
                        std::span<const vorlinth_domain::Group> groups, vorlinth_i18n::UiLanguage language) {
    auto text = [language](std::string_view korean) { return std::string(vorlinth_i18n::translate(language, korean)); };
    if (scope.get_if<Scope::All>()) return text("모든 터미널");
    if (scope.get_if<Scope::Local>()) return text("로컬 터미널");
    if (const auto* host = scope.get_if<Scope::Host>()) {
        for (const auto& h : hosts)
            if (h.id == host->id) return h.name;
        return text("호스트를 찾을 수 없습니다");
    }
    // The other three kinds have returned by now, so this pointer is used unchecked; a new kind
    // needs its own branch above.
    const auto& group = *scope.get_if<Scope::Group>();
    for (const auto& g : groups)
        if (g.id == group.id) return text("그룹") + " · " + g.name;
    return text("그룹을 찾을 수 없습니다");
}

}  // namespace vorlinth_triggers
