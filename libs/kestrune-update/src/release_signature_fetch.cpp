#include <optional>

#include "kestrune_update/release_source.hpp"
#include "kestrune_update/release_transfer.hpp"
#include "local_source_file.hpp"

namespace kestrune_update {

namespace {

// The signature text, or none when more than kMaxSignatureBytes arrived: a
// local file is read no further than that, the service's answer is taken
// as the transport gives it.
UpdateResult<std::optional<std::string>> signature_text_of(const ReleaseAsset& signature, WebClient& web) {
    const std::string& address = signature.browser_download_url;
    if (is_local_source(address)) {
        const auto path = local_source_path(address);
        if (!path) return std::unexpected(UpdateError::no_usable_asset());
        return detail::read_local_source(*path, kMaxSignatureBytes);
    }
    if (update_capture_mode()) return std::unexpected(UpdateError::network("capture mode: local only"));
    auto body = web.fetch(address);
    if (!body) return std::unexpected(UpdateError::network(std::move(body).error()));
    if (body->size() > kMaxSignatureBytes) return std::optional<std::string>();
    return std::optional<std::string>(std::move(*body));
}

}  // namespace

UpdateResult<void> fetch_release_signature(const ReleaseInfo& release, const ReleaseAsset& installer,
                                           const std::filesystem::path& installer_path, const ReleaseFileSource& source,
                                           WebClient& web, const SignatureVerifier& verifier) {
    const std::string name = installer.name + ".sig";
    const ReleaseAsset* signature = nullptr;
    for (const ReleaseAsset& asset : release.assets) {
        if (asset.name == name) {
            signature = &asset;
            break;
        }
    }
    if (signature == nullptr) return std::unexpected(UpdateError::signature_rejected(name + " missing"));
    if (!is_safe_asset_name(signature->name) || signature->size > kMaxSignatureBytes ||
        !is_trusted_release_address(signature->browser_download_url, release.tag, source))
        return std::unexpected(UpdateError::signature_rejected(name + " not trusted"));
    auto text = signature_text_of(*signature, web);
    if (!text) return std::unexpected(std::move(text).error());
    if (!*text) return std::unexpected(UpdateError::signature_rejected(name + " too large"));
    if (!verifier) return std::unexpected(UpdateError::signature_rejected("no release signature check"));
    if (auto checked = verifier(installer_path, **text); !checked)
        return std::unexpected(UpdateError::signature_rejected(std::move(checked).error()));
    return {};
}

}  // namespace kestrune_update
