/*
 * Sets up libcurl handles for the update service and puts their failures into words. Both
 * functions must be given the same error array: update_http_client ties it to the handle, and
 * update_http_error_text reads what an exchange left in it.
 */
#include "update_http_client.hpp"

#include <mutex>

#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/update/desktop_web_client.hpp"

namespace vorlinth_desktop {

std::string update_user_agent() {
    return std::string(kApplicationName) + "/" + std::string(kVersion);
}

std::expected<UpdateHttpClient, std::string> update_http_client(const std::optional<std::filesystem::path>& ca_file,
                                                                char (&error)[CURL_ERROR_SIZE]) {
    // Once per process, before the first client: the worker threads build
    // clients on their own.
    static std::once_flag initialised;
    static CURLcode global = CURLE_OK;
    // The result is kept beside the flag, so a failed start is reported to every later caller and
    // not tried again.
    std::call_once(initialised, [] { global = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (global != CURLE_OK) return std::unexpected(std::string(curl_easy_strerror(global)));

    UpdateHttpClient client(curl_easy_init());
    if (!client) return std::unexpected(std::string("the HTTP client could not be created"));
    CURL* c = client.get();
    // Emptied first, because update_http_error_text takes any text in it as libcurl's message.
    error[0] = '\0';
    // May be local: libcurl copies string options. The error buffer is the exception, which is why
    // it comes from the caller.
    const std::string agent = update_user_agent();
    const CURLcode set[] = {
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error),
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https"),
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https"),
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L),
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L),
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str()),
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(kUpdateDefaultTimeout.count() * 1000)),
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L),
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L),
        ca_file ? curl_easy_setopt(c, CURLOPT_CAINFO, ca_file->c_str()) : CURLE_OK,
    };
    // All options have been tried by now; the first failure in the list is reported, and the
    // handle is freed on return.
    for (const CURLcode code : set)
        if (code != CURLE_OK) return std::unexpected(std::string(curl_easy_strerror(code)));
    return client;
}

std::string update_http_error_text(CURLcode code, const char (&error)[CURL_ERROR_SIZE]) {
    return error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(code));
}

}  // namespace vorlinth_desktop
