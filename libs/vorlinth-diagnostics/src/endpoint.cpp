/*
 * Checks a report address with libcurl's URL parser and rebuilds it in one normal form, then uses
 * the same check to tell whether the settings allow sending. The parsed URL lives in one handle
 * that the checks read part by part and that is changed only once they have passed. Readiness
 * discards the normalised text, so the stored address stays as it was typed.
 */
#include <curl/curl.h>

#include <memory>

#include "vorlinth_diagnostics/settings_store.hpp"

namespace vorlinth_diagnostics {

namespace {

constexpr std::string_view kReportPath = "/api/telemetry/v2/reports";

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextFree {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextFree>;

// A part of the URL, or none when it is absent.
std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) return std::nullopt;
    // curl_url_get allocates the text, so it has to go back through curl_free; the owner does that
    // even if the copy throws.
    CurlText text(raw);
    return std::string(text.get());
}

void lower_ascii(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace

DiagnosticsResult<std::string> validate_report_endpoint(std::string_view text) {
    const auto invalid = std::unexpected(DiagnosticsError::InvalidEndpoint);
    // The URL interface drops an empty query or fragment, but a bare "?" or
    // "#" still counts as one; either character anywhere starts one.
    if (text.find_first_of("?#") != std::string_view::npos) return invalid;
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (!url) return invalid;
    const std::string input(text);
    if (input.size() != text.size()) return invalid;  // an embedded NUL
    // The flag lets unknown schemes parse, and the scheme test below refuses them. A text with no
    // scheme already fails here.
    if (curl_url_set(url.get(), CURLUPART_URL, input.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return invalid;
    auto host = url_part(url.get(), CURLUPART_HOST);
    if (!host || host->empty()) return invalid;
    auto user = url_part(url.get(), CURLUPART_USER);
    if ((user && !user->empty()) || url_part(url.get(), CURLUPART_PASSWORD)) return invalid;
    if (url_part(url.get(), CURLUPART_QUERY) || url_part(url.get(), CURLUPART_FRAGMENT)) return invalid;
    // The comparison is exact, so another case or a trailing slash is refused; an absent part also
    // differs.
    if (url_part(url.get(), CURLUPART_PATH) != kReportPath) return invalid;
    auto scheme = url_part(url.get(), CURLUPART_SCHEME);
    if (!scheme) return invalid;
    lower_ascii(*scheme);
    if (*scheme != "https") return invalid;
    lower_ascii(*host);
    if (curl_url_set(url.get(), CURLUPART_SCHEME, scheme->c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, host->c_str(), 0) != CURLUE_OK)
        return invalid;
    auto normalised = url_part(url.get(), CURLUPART_URL);
    if (!normalised) return invalid;
    return std::move(*normalised);
}

// The first obstacle wins: switched-off reporting with a bad address gives Disabled, not
// InvalidEndpoint.
TelemetryReadiness TelemetrySettings::readiness() const {
    if (!enabled) return TelemetryReadiness::Disabled;
    if (!endpoint || endpoint->empty()) return TelemetryReadiness::WaitingForEndpoint;
    if (!validate_report_endpoint(*endpoint)) return TelemetryReadiness::InvalidEndpoint;
    return TelemetryReadiness::Ready;
}

}  // namespace vorlinth_diagnostics
