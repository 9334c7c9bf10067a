#pragma once

#include <curl/curl.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vorlinth_desktop {

struct UpdateCurlFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using UpdateHttpClient = std::unique_ptr<CURL, UpdateCurlFree>;

// A client for one exchange with the update service: https only (redirects
// too), the program's user agent, a 15-second limit that each request
// replaces with its own, certificates checked against the trust store or
// `ca_file`. Its error buffer is `error`, which must outlive the client.
// The client library's error as text when it cannot be built.
std::expected<UpdateHttpClient, std::string> update_http_client(const std::optional<std::filesystem::path>& ca_file,
                                                                char (&error)[CURL_ERROR_SIZE]);

// The text of a failed exchange: libcurl's own words when it left some.
std::string update_http_error_text(CURLcode code, const char (&error)[CURL_ERROR_SIZE]);

}  // namespace vorlinth_desktop
