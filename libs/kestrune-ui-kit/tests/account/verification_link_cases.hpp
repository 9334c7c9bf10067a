#pragma once

// Made by verification_link_cases.mjs; edit that file, not this one.
#include <optional>
#include <string_view>

namespace kestrune_ui_kit::account::testing {

struct VerificationLinkCase {
    std::string_view what;
    std::optional<std::string_view> complete;
    std::string_view uri;
    std::string_view user_code;
    std::optional<std::string_view> link;
};

inline constexpr std::string_view verification_link_base = "https://account.example.test";

inline constexpr VerificationLinkCase verification_link_cases[] = {
    {"the service's own page", "https://account.example.test/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT"},
    {"another host", "https://other.example.test/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"plain http", "http://account.example.test/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"another port", "https://account.example.test:8443/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"the default port written out", "https://account.example.test:443/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT"},
    {"host in capitals", "https://ACCOUNT.Example.TEST/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT"},
    {"a user name", "https://mina@account.example.test/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"a password alone", "https://:secret@account.example.test/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"a user name and password", "https://mina:secret@account.example.test/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"an empty user part", "https://@account.example.test/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT"},
    {"path with a trailing slash", "https://account.example.test/device/?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"path in capitals", "https://account.example.test/Device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"a longer path", "https://account.example.test/device/x?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"a path that folds to the page", "https://account.example.test/a/../device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT"},
    {"no user_code pair", "https://account.example.test/device?code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"another user_code", "https://account.example.test/device?user_code=WDJB-MJHX", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"user_code in small letters", "https://account.example.test/device?user_code=wdjb-mjht", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"user_code percent-encoded", "https://account.example.test/device?user_code=WDJB%2DMJHT", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB%2DMJHT"},
    {"user_code among other pairs", "https://account.example.test/device?lang=ko&user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?lang=ko&user_code=WDJB-MJHT"},
    {"a plus read as a space", "https://account.example.test/device?user_code=AB+CD", "https://account.example.test/device", "AB CD",
     "https://account.example.test/device?user_code=AB+CD"},
    {"blanks around the text", "  https://account.example.test/device?user_code=WDJB-MJHT\n", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT"},
    {"a tab inside the host", "https://account.exa\tmple.test/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT"},
    {"a backslash before the path", "https://account.example.test\\device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT"},
    {"a fragment", "https://account.example.test/device?user_code=WDJB-MJHT#top", "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT#top"},
    {"not an address", "device", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"the bare page, code appended", std::nullopt, "https://account.example.test/device", "WDJB-MJHT",
     "https://account.example.test/device?user_code=WDJB-MJHT"},
    {"the bare page with a query, code appended", std::nullopt, "https://account.example.test/device?lang=ko", "WDJB-MJHT",
     "https://account.example.test/device?lang=ko&user_code=WDJB-MJHT"},
    {"the bare page on another host", std::nullopt, "https://other.example.test/device", "WDJB-MJHT",
     std::nullopt},
    {"the bare page with a trailing slash", std::nullopt, "https://account.example.test/device/", "WDJB-MJHT",
     std::nullopt},
    {"a code that needs encoding appended", std::nullopt, "https://account.example.test/device", "AB CD+E/F",
     "https://account.example.test/device?user_code=AB+CD%2BE%2FF"},
    {"a bad complete link is not saved by a good one", "https://other.example.test/device?user_code=WDJB-MJHT", "https://account.example.test/device", "WDJB-MJHT",
     std::nullopt},
};

}  // namespace kestrune_ui_kit::account::testing
