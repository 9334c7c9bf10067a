// Feeds arbitrary bytes to the update library's readers of short texts that
// come from outside: a release-list address (as KESTRUNE_UPDATE_URL gives
// it, or a release file's address from the list), a locale, a version tag,
// a forced install kind, an executable path. The first byte picks one.
// Besides crashes it checks their promises: a local file path never holds a
// NUL byte, a trusted release file lies under its release and climbs out of
// it by no "." or ".." segment, a language code is one of the service's,
// and a version reads back from its display form.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kestrune_update/install_kind.hpp"
#include "kestrune_update/release.hpp"
#include "kestrune_update/release_source.hpp"
#include "kestrune_update/release_transfer.hpp"

namespace ku = kestrune_update;

namespace {

void check(bool promise) {
    if (!promise) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
        case 0: {
            const auto path = ku::local_source_path(text);
            if (path) check(ku::is_local_source(text) && path->native().find('\0') == std::string::npos);
            (void)ku::release_list_url_with_lang("https://site.example/", text, "en");
            if (ku::is_trusted_release_address(text, "ssh-v0.3.16", {"https://dl.example/releases/", false})) {
                constexpr std::string_view kRelease = "https://dl.example/releases/ssh-v0.3.16/";
                check(text.starts_with(kRelease));
                const std::string_view rest = text.substr(kRelease.size());
                const std::string_view file = rest.substr(0, rest.find_first_of("?#"));
                check(file != ".." && file != "." && !file.starts_with("../") && !file.starts_with("./") &&
                      file.find("/../") == std::string_view::npos && file.find("/./") == std::string_view::npos &&
                      !file.ends_with("/..") && !file.ends_with("/."));
            }
            break;
        }
        case 1: {
            static constexpr std::array<std::string_view, 9> kCodes = {"en", "de", "es", "fr",     "it",
                                                                       "pt", "ja", "zh", "zh-hant"};
            if (const auto code = ku::release_notes_language(text)) {
                bool known = false;
                for (std::string_view c : kCodes)
                    known = known || *code == c;
                check(known);
            }
            break;
        }
        case 2:
            if (const auto version = ku::parse_release_version(text))
                check(ku::parse_release_version(version->to_string()) == version);
            break;
        case 3:
            (void)ku::parse_install_kind(text, "/opt/vorlinth/vorlinth");
            break;
        default:
            for (const auto os : {ku::OperatingSystem::Linux, ku::OperatingSystem::Windows})
                (void)ku::detect_install_kind(text, os, std::nullopt, "vorlinth",
                                              [](const std::string& path) { return path.size() % 2 == 0; });
            break;
    }
    return 0;
}
