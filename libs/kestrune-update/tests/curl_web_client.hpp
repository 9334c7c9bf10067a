#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "kestrune_update/web_client.hpp"
#include "test_support/process.hpp"

// A transport for tests that reaches a loopback service through the curl
// program, trusting only the service's certificate; it counts its calls so
// a test can tell that none was made.
class CurlWebClient final : public kestrune_update::WebClient {
public:
    explicit CurlWebClient(std::filesystem::path ca_file) : ca_file_(std::move(ca_file)) {}

    std::expected<std::string, std::string> fetch(std::string_view address) override {
        ++calls_;
        auto run =
            test_support::run_process({"curl", "--silent", "--show-error", "--fail", "--cacert", ca_file_.string(),
                                       "--user-agent", "VORLINTH/0.3.15", "--max-time", "120", std::string(address)},
                                      std::chrono::seconds(180));
        if (!run.ok()) return std::unexpected(run.err.empty() ? "curl failed" : run.err);
        return std::move(run.out);
    }

    // The whole answer arrives first; a file larger than the limit is then
    // refused as the real transport would have stopped it.
    kestrune_update::UpdateResult<void> download(std::string_view address, const std::filesystem::path& destination,
                                                 std::uint64_t size_limit,
                                                 const kestrune_update::DownloadProgress& progress) override {
        ++calls_;
        auto run =
            test_support::run_process({"curl", "--silent", "--show-error", "--fail", "--cacert", ca_file_.string(),
                                       "--max-time", "120", "--output", destination.string(), std::string(address)},
                                      std::chrono::seconds(180));
        if (!run.ok())
            return std::unexpected(kestrune_update::UpdateError::network(run.err.empty() ? "curl failed" : run.err));
        const auto size = std::filesystem::file_size(destination);
        if (size > size_limit) return std::unexpected(kestrune_update::UpdateError::size_mismatch(size, size_limit));
        if (progress) progress(size);
        return {};
    }

    int calls() const { return calls_; }

private:
    std::filesystem::path ca_file_;
    std::atomic<int> calls_{0};
};
