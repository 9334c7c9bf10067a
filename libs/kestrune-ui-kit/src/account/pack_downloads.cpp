// Theme and scene pack downloads: the service vouches for the bytes with a
// digest header, and the local store keeps them only when they match.
#include <limits>

#include "kestrune_ui_kit/account/account_worker.hpp"
#include "kestrune_ui_kit/account/verification_link.hpp"
#include "kestrune_ui_kit/scenes/library_store.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"

namespace kestrune_ui_kit::account {
namespace {

constexpr std::size_t pack_download_theme_cap = 65537;
constexpr std::size_t pack_download_scene_cap = 16385;

// Printable ASCII and tab only.
std::optional<std::string_view> pack_download_header(const HttpAnswer& answer, std::string_view lower_name) {
    const auto value = answer.header(lower_name);
    if (!value) return std::nullopt;
    for (const char ch : *value) {
        const auto b = static_cast<unsigned char>(ch);
        if (b != '\t' && (b < 0x20 || b > 0x7E)) return std::nullopt;
    }
    return value;
}

// The digest header in the lower case the stores compare with: the service
// may send its hexadecimal digits in either case.
std::optional<std::string> pack_download_lower_digest(const HttpAnswer& answer) {
    const auto value = pack_download_header(answer, "x-kestrune-payload-sha256");
    if (!value) return std::nullopt;
    std::string digest(*value);
    for (char& ch : digest)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return digest;
}

// Sends the download of a version with the session's token; a status other
// than 2xx is its code, and the body of such an answer is not looked at.
std::expected<HttpAnswer, AccountCode> pack_download_send(AccountWorker& worker, std::string_view folder,
                                                          std::string_view pack_id, std::string_view version_id,
                                                          std::size_t cap) {
    // The library id rule leaves nothing in the ids that needs escaping.
    const std::string path =
        "/api/desktop/" + std::string(folder) + "/" + std::string(pack_id) + "/" + std::string(version_id);
    const std::string query = "product=" + form_encode(worker.product);
    auto sent = worker.client->send(
        {.method = "GET", .path = path, .query = query, .bearer = &worker.session->access_token, .body_cap = cap});
    if (!sent) return std::unexpected("network");
    if (sent->status == 403) return std::unexpected("forbidden");
    if (sent->status < 200 || sent->status > 299) return std::unexpected("unavailable");
    return std::move(*sent);
}

}  // namespace

// An optional "+", then decimal digits only, within 64 bits.
std::optional<std::uint64_t> parse_pack_version(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(ch - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<AccountCode> install_theme_pack(AccountWorker& worker, std::string_view pack_id,
                                              std::string_view version_id) {
    const std::uint64_t epoch = worker.epoch->load();
    if (!is_library_id(pack_id) || !is_library_id(version_id)) return "invalid_response";
    if (auto code = refresh_access_token(worker)) return code;
    if (!worker.session) return "signed_out";
    if (!worker.client) return "network";
    const std::uint64_t generation = worker.session->generation;
    auto sent = pack_download_send(worker, "themes", pack_id, version_id, pack_download_theme_cap);
    if (!sent) return sent.error();
    const auto digest = pack_download_lower_digest(*sent);
    if (!digest) return "invalid_response";
    const auto version_text = pack_download_header(*sent, "x-kestrune-pack-version");
    const auto version = version_text ? parse_pack_version(*version_text) : std::nullopt;
    if (!version || *version == 0) return "invalid_response";
    if (sent->body_failed) return "network";
    auto lock = lock_account_file();
    if (!lock) return "storage";
    auto file = read_account_state();
    if (!file) return "storage";
    // Held from this check until the version is stored: a sign-out by
    // another copy of the program cannot come in between.
    if (file->generation != generation || !worker.epoch_is(epoch)) return "signed_out";
    if (!store_cached_theme(worker.product, pack_id, version_id, sent->body, *digest, *version)) return "invalid_theme";
    add_installed_theme_version(worker, pack_id, version_id);
    return std::nullopt;
}

std::optional<AccountCode> install_scene_pack(AccountWorker& worker, std::string_view pack_id,
                                              std::string_view version_id) {
    if (!is_library_id(pack_id) || !is_library_id(version_id)) return "invalid_response";
    if (auto code = refresh_access_token(worker)) return code;
    if (!worker.session) return "signed_out";
    if (!worker.client) return "network";
    auto sent = pack_download_send(worker, "scenes", pack_id, version_id, pack_download_scene_cap);
    if (!sent) return sent.error();
    const auto digest = pack_download_lower_digest(*sent);
    if (!digest) return "invalid_response";
    if (sent->body_failed) return "network";
    // A scene arriving after a sign-out is still installed: it belongs to
    // this machine, not to the account.
    if (!store_scene_pack(worker.product, pack_id, sent->body, *digest)) return "invalid_theme";
    publish_installed_scene_ids(worker, installed_scene_packs(worker.product));
    return std::nullopt;
}

}  // namespace kestrune_ui_kit::account
