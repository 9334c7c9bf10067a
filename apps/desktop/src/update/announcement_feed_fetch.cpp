// The announcements feed's fetch on the I/O pool: the body, the list and
// its pictures, each bounded before it is kept.
#include <curl/curl.h>

#include <algorithm>

#include "kestrune_ui_kit/announcements/feed.hpp"
#include "kestrune_ui_kit/announcements/images.hpp"
#include "kestrune_ui_kit/windows/capture.hpp"
#include "update_http_client.hpp"
#include "vorlinth_desktop/update/announcement_fetch.hpp"

namespace vorlinth_desktop {

namespace {

struct AnnouncementBody {
    std::vector<std::uint8_t> bytes;
    std::size_t limit = 0;
};

// Keeps at most `limit` bytes and then ends the transfer: a body that
// reaches the limit is too long whatever follows.
std::size_t on_announcement_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<AnnouncementBody*>(user);
    const std::size_t n = size * count;
    const std::size_t room = body.limit - body.bytes.size();
    body.bytes.insert(body.bytes.end(), data, data + std::min(n, room));
    return n <= room ? n : 0;
}

// The bytes at an address, a local file or a GET; at most `limit` of them.
std::optional<std::vector<std::uint8_t>> announcement_get(const std::string& address, std::size_t limit,
                                                          bool json, const AnnouncementFetchOptions& options) {
    if (!kestrune_ui_kit::is_web_address(address)) return kestrune_ui_kit::read_local_file_up_to(address, limit);
    if (kestrune_ui_kit::capture_mode_enabled()) return std::nullopt;
    char error[CURL_ERROR_SIZE];
    auto client = update_http_client(options.ca_file, error);
    if (!client) return std::nullopt;
    CURL* c = client->get();
    AnnouncementBody body{{}, limit};
    curl_slist* headers = json ? curl_slist_append(nullptr, "Accept: application/json") : nullptr;
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(kAnnouncementRequestTimeout.count() * 1000));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_announcement_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    if (headers) curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    const CURLcode done = curl_easy_perform(c);
    curl_slist_free_all(headers);
    // An error page is no feed and no picture, whatever its body holds.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) return std::nullopt;
    if (body.bytes.size() >= limit) return std::move(body.bytes);
    if (done != CURLE_OK) return std::nullopt;
    return std::move(body.bytes);
}

}  // namespace

kestrune_ui_kit::FetchedAnnouncements fetch_update_json(const std::string& language,
                                                        const AnnouncementFetchOptions& options) {
    kestrune_ui_kit::FetchedAnnouncements out;
    const std::string address = kestrune_ui_kit::announcements_request_url("vorlinth", language);
    const auto body = announcement_get(address, kAnnouncementFeedMaxBytes, true, options);
    // A body at the ceiling is not a feed: it was cut.
    if (!body || body->size() >= kAnnouncementFeedMaxBytes) return out;
    out.list = kestrune_ui_kit::parse_announcement_feed(*body);
    if (!out.list) return out;
    for (const std::string& image_address : kestrune_ui_kit::distinct_image_urls(*out.list)) {
        const auto bytes = announcement_get(image_address, kAnnouncementImageReadBytes, false, options);
        if (!bytes) continue;
        // Decoded here, off the GUI thread; the size and format are checked first.
        if (auto image = kestrune_ui_kit::decode_announcement_image(*bytes))
            out.images.emplace_back(image_address, std::make_shared<const ui_toolkit::Image>(std::move(*image)));
    }
    return out;
}

}  // namespace vorlinth_desktop
