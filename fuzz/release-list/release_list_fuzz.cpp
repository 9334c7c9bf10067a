// Feeds arbitrary bytes as the release list the update service answers with.
// Besides crashes it checks what the choice promises: the chosen release's
// tag is the prefix and its version, its page lies on the site, and its
// assets' digests are lower case; every asset name is then tried as a file
// name and against every install kind, as the download would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_update/install_kind.hpp"
#include "kestrune_update/release.hpp"
#include "kestrune_update/verify_download.hpp"

namespace ku = kestrune_update;

namespace {

void check(bool promise) {
    if (!promise) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view site = "https://site.example/";
    const auto chosen = ku::choose_latest_release(bytes, "ssh-v", site);
    if (!chosen) {
        check(chosen.error() == ku::UpdateError::invalid_release_list());
        return 0;
    }
    if (!*chosen) return 0;
    const ku::ReleaseInfo& release = **chosen;
    check(release.tag.starts_with("ssh-v"));
    check(ku::parse_release_version(std::string_view(release.tag).substr(5)) == release.version);
    check(release.page_url.starts_with(site));
    for (const ku::ReleaseAsset& asset : release.assets) {
        for (char c : asset.digest)
            check(!(c >= 'A' && c <= 'Z'));
        if (ku::is_safe_asset_name(asset.name)) {
            check(asset.name.find('/') == std::string::npos && !asset.name.starts_with('.'));
            check(asset.name.find('\0') == std::string::npos);
        }
        (void)ku::is_sha256_hex(asset.digest);
        for (const ku::InstallKind& kind :
             {ku::InstallKind::nsis("C:\\v"), ku::InstallKind::msi(), ku::InstallKind::zip("C:\\v"),
              ku::InstallKind::deb(), ku::InstallKind::rpm(), ku::InstallKind::app_image("/v.AppImage")})
            for (std::string_view arch : {"x86_64", "aarch64"})
                (void)ku::asset_matches(asset.name, "vorlinth", kind, arch);
    }
    return 0;
}
