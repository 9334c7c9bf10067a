#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_diagnostics/diagnostics_error.hpp"
#include "vorlinth_diagnostics/settings_store.hpp"
#include "vorlinth_diagnostics/utc_time.hpp"

namespace vorlinth_diagnostics {

// The largest answer body taken from the report service.
inline constexpr std::size_t kMaxAnswerBytes = 16'384;
// The longest wait any rescheduled report gets.
inline constexpr std::uint64_t kMaxRetryDelaySeconds = 21'600;
// Reports taken per flush.
inline constexpr std::size_t kMaxUploadsPerFlush = 10;

struct HttpClientOptions {
    std::chrono::milliseconds connect_timeout{5'000};
    std::chrono::milliseconds total_timeout{15'000};
    // Trust these certificates instead of the system's (tests, private services).
    std::optional<std::filesystem::path> ca_file;
};

// A blocking HTTPS client for reports: no redirects, no other scheme, time
// limits from the options. Used by one thread at a time.
class ReportHttpClient {
public:
    ReportHttpClient(ReportHttpClient&&) noexcept;
    ReportHttpClient& operator=(ReportHttpClient&&) noexcept;
    ~ReportHttpClient();

    struct Handle;
    Handle& handle() { return *handle_; }
    const HttpClientOptions& options() const { return options_; }

private:
    friend DiagnosticsResult<ReportHttpClient> telemetry_http_client(HttpClientOptions options);
    ReportHttpClient(std::unique_ptr<Handle> handle, HttpClientOptions options);
    std::unique_ptr<Handle> handle_;
    HttpClientOptions options_;
};

// `Transport` when the client cannot be set up.
DiagnosticsResult<ReportHttpClient> telemetry_http_client(HttpClientOptions options = {});

// The programs' client options: "VORLINTH_REPORT_CA_FILE" names certificates
// to trust instead of the system's, for a private report service.
HttpClientOptions report_client_options();

// The answer to one upload.
struct UploadResponse {
    std::optional<std::uint64_t> retry_after;
    std::string body;
    std::uint16_t status = 0;
};

// Why no answer came (connection, TLS, time-out, oversized answer); for logs.
struct TransportFailure {
    std::string detail;
};

using UploadResult = std::expected<UploadResponse, TransportFailure>;
using ReportSender = std::function<UploadResult(ReportHttpClient&, std::string_view url, std::string_view body)>;

// POSTs the JSON body to an "https://" URL; an answer over 16,384 bytes
// (declared or read) is a transport failure.
UploadResult send_report_http(ReportHttpClient& client, std::string_view url, std::string_view body);

// Whole seconds from a "retry-after" value: digits after one optional "+",
// fitting 64 bits; none for dates and anything else.
std::optional<std::uint64_t> parse_retry_after(std::string_view value);

// The growing delay before a report's next attempt: 30 s doubling per
// attempt up to 6 hours (at least 300 s after a 503), plus a jitter of at
// most a quarter, fixed by the report id.
std::uint64_t backoff_delay_seconds(std::uint16_t attempts, std::string_view report_id, bool service_unavailable);

enum class FlushOutcome : std::uint8_t { Delivered, Rejected, RetryLater };

// Uploads up to 10 due reports (earliest `nextAttemptAt` first) and deletes,
// drops or reschedules each by the answer. The queue lock is held only while
// reading the queue and changing one record, never while sending.
DiagnosticsResult<std::vector<FlushOutcome>> flush_report_queue(const ReportContext& context, ReportHttpClient& client,
                                                                const ReportSender& sender, UtcTime now);

// Sends one crash summary; the answer's status code.
DiagnosticsResult<std::uint16_t> send_crash_summary(const ReportContext& context, ReportHttpClient& client,
                                                    const ReportSender& sender, std::string_view body);

}  // namespace vorlinth_diagnostics
