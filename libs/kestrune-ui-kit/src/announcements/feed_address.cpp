// The feed's request address: the base, the product and the feed locale.
#include <array>

#include "kestrune_ui_kit/account/account_http.hpp"
#include "kestrune_ui_kit/announcements/feed.hpp"
#include "text/ascii.hpp"
#include "text/unicode_text.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_ui_kit {

std::string announcements_base_url() {
    if (auto value = trimmed_env(announcements_url_variable.data()); value && !value->empty()) return *value;
    return account::default_account_base_address() + "/api/announcements";
}

std::string announcement_locale(std::string_view language) {
    std::string code = ascii_lower(vorlinth_domain::trim_ws(language));
    for (char& c : code)
        if (c == '_') c = '-';
    for (std::string_view hant : {"zh-tw", "zh-hk", "zh-mo", "zh-hant", "zh-hant-tw", "zh-hant-hk"})
        if (code == hant) return "zh-hant";
    for (std::string_view hans : {"zh-cn", "zh-sg", "zh-hans", "zh-hans-cn"})
        if (code == hans) return "zh";
    const std::string primary = code.substr(0, code.find('-'));
    static constexpr std::array<std::string_view, 9> known = {"ko", "en", "de", "es", "fr", "it", "pt", "ja", "zh"};
    for (std::string_view k : known)
        if (primary == k) return primary;
    return "en";
}

std::string announcements_request_url_for(std::string_view base, std::string_view product, std::string_view language) {
    std::string out(base);
    out += base.find('?') == std::string_view::npos ? '?' : '&';
    out += "product=";
    out += ascii_lower(product);
    out += "&locale=";
    out += announcement_locale(language);
    return out;
}

std::string announcements_request_url(std::string_view product, std::string_view language) {
    return announcements_request_url_for(announcements_base_url(), product, language);
}

}  // namespace kestrune_ui_kit
