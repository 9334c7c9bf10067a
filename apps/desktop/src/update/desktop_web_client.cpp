#include "vorlinth_desktop/update/desktop_web_client.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "update_http_client.hpp"
#include "vorlinth_domain/fd_write.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace vorlinth_desktop {

namespace {

// What a fetch collects: the body up to its limit.
struct UpdateFetchBody {
    std::string bytes;
    bool full = false;
};

std::size_t on_update_fetch_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<UpdateFetchBody*>(user);
    const std::size_t n = size * count;
    const std::size_t room = kUpdateFetchMaxBytes - body.bytes.size();
    body.bytes.append(data, std::min(n, room));
    if (n < room) return n;
    // Enough to show the caller the answer is too large; the rest is not read.
    body.full = true;
    return n == room ? n : 0;
}

// What a download keeps while the body streams into the file.
struct UpdateDownloadSink {
    int fd = -1;
    std::uint64_t limit = 0;
    std::uint64_t total = 0;
    const kestrune_update::DownloadProgress* progress = nullptr;
    // Bytes received when more than the limit had arrived.
    std::optional<std::uint64_t> oversize;
    std::optional<std::string> write_error;
};

std::size_t on_update_download_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& sink = *static_cast<UpdateDownloadSink*>(user);
    const std::size_t n = size * count;
    if (sink.total + n > sink.limit) {
        sink.oversize = sink.total + n;
        return 0;  // ends the transfer
    }
    if (auto put = vorlinth_domain::write_all_to_fd(sink.fd, {data, n}); !put) {
        sink.write_error = put.error().message();
        return 0;
    }
    sink.total += n;
    if (*sink.progress) (*sink.progress)(sink.total);
    return n;
}

kestrune_update::UpdateError update_download_os_error(std::string_view what) {
    return kestrune_update::UpdateError::network(std::string(what) + ": " +
                                                 vorlinth_domain::IoError::last_os_error().message());
}

}  // namespace

std::expected<std::string, std::string> DesktopWebClient::fetch(std::string_view address) {
    char error[CURL_ERROR_SIZE];
    auto client = update_http_client(ca_file_, error);
    if (!client) return std::unexpected(std::move(client).error());
    CURL* c = client->get();
    const std::string target(address);
    UpdateFetchBody body;
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(kUpdateFetchTimeout.count() * 1000));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_update_fetch_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    const CURLcode done = curl_easy_perform(c);
    if (body.full) return std::move(body.bytes);
    if (done != CURLE_OK) return std::unexpected(update_http_error_text(done, error));
    return std::move(body.bytes);
}

kestrune_update::UpdateResult<void> DesktopWebClient::download(std::string_view address,
                                                               const std::filesystem::path& destination,
                                                               std::uint64_t size_limit,
                                                               const kestrune_update::DownloadProgress& progress) {
    char error[CURL_ERROR_SIZE];
    auto client = update_http_client(ca_file_, error);
    if (!client) return std::unexpected(kestrune_update::UpdateError::network(std::move(client).error()));
    vorlinth_domain::UniqueFd file(
        ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file) return std::unexpected(update_download_os_error(destination.string()));

    CURL* c = client->get();
    const std::string target(address);
    UpdateDownloadSink sink{file.get(), size_limit, 0, &progress, std::nullopt, std::nullopt};
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(kUpdateDownloadTimeout.count() * 1000));
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 65'536L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_update_download_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    const CURLcode done = curl_easy_perform(c);
    if (sink.oversize) return std::unexpected(kestrune_update::UpdateError::size_mismatch(*sink.oversize, size_limit));
    if (sink.write_error) return std::unexpected(kestrune_update::UpdateError::network(*sink.write_error));
    if (done != CURLE_OK)
        return std::unexpected(kestrune_update::UpdateError::network(update_http_error_text(done, error)));
    if (::fsync(file.get()) != 0 || file.close() != 0)
        return std::unexpected(update_download_os_error(destination.string()));
    return {};
}

}  // namespace vorlinth_desktop
