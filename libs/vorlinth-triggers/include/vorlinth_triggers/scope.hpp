#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_triggers {

// Which terminal sessions a rule watches. Host and group hold ids by value,
// so a scope may name a host or group that no longer exists.
struct Scope {
    struct All {
        friend bool operator==(const All&, const All&) = default;
    };
    struct Local {
        friend bool operator==(const Local&, const Local&) = default;
    };
    struct Host {
        vorlinth_domain::Uuid id;
        friend bool operator==(const Host&, const Host&) = default;
    };
    // The hosts of the group and of its sub-groups.
    struct Group {
        vorlinth_domain::Uuid id;
        friend bool operator==(const Group&, const Group&) = default;
    };

    using Variant = std::variant<All, Local, Host, Group>;
    static constexpr std::array<std::string_view, 4> kind_names = {"all", "local", "host", "group"};

    Variant value;

    std::string_view kind_name() const { return kind_names[value.index()]; }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value);
    }

    friend bool operator==(const Scope&, const Scope&) = default;
};

// Which terminal receives the text a rule types or its script's output.
struct SendTarget {
    // The terminal of the session in which the event happened.
    struct Same {
        friend bool operator==(const Same&, const Same&) = default;
    };
    struct Host {
        vorlinth_domain::Uuid id;
        friend bool operator==(const Host&, const Host&) = default;
    };

    using Variant = std::variant<Same, Host>;
    static constexpr std::array<std::string_view, 2> kind_names = {"same", "host"};

    Variant value;

    std::string_view kind_name() const { return kind_names[value.index()]; }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value);
    }

    friend bool operator==(const SendTarget&, const SendTarget&) = default;
};

// The scope as the rule table and editor show it, in `language`: "모든
// 터미널", "로컬 터미널", the host's name, "그룹 · " and the group's name (names
// as stored, untranslated), or "호스트를 찾을 수 없습니다" / "그룹을 찾을 수
// 없습니다" when no host or group of `data` has the id.
std::string scope_label(const Scope& scope, const vorlinth_domain::AppData& data,
                        vorlinth_i18n::UiLanguage language = vorlinth_i18n::current_language());
// The same over the hosts and groups alone.
std::string scope_label(const Scope& scope, std::span<const vorlinth_domain::Host> hosts,
                        std::span<const vorlinth_domain::Group> groups,
                        vorlinth_i18n::UiLanguage language = vorlinth_i18n::current_language());

}  // namespace vorlinth_triggers
