#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_exchange/csv_error.hpp"
#include "vorlinth_exchange/sync_error.hpp"
#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_exchange {

// The one error of the exchange library. `Io`, `Storage`, `Sync` and `Csv`
// show the wrapped error's message unchanged.
class ExchangeError {
public:
    enum class Kind : std::uint8_t {
        Io,
        Storage,
        Sync,
        TooLarge,
        TooManyLines,
        TooManyHosts,
        InvalidQuoting,
        InvalidPort,
        ReplaceRequired,
        DestinationExists,
        InvalidUtf8,
        UnsafeExportValue,
        Csv,
        MissingCsvColumn,
        SecretCsvColumn,
        MissingMobaXtermColumn,
        MissingSecureCrtColumn,
        InvalidPuttyRegistry,
        InvalidPuttyEncoding,
        PuttySessionsUnavailable,
        UnsupportedPlatform,
        InvalidSelection,
        MissingSelectedJump,
    };

    // The cases without data.
    ExchangeError(Kind kind) : kind_(kind) {}      // NOLINT(google-explicit-constructor)
    ExchangeError(vorlinth_domain::IoError error)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Io), detail_(std::move(error)) {}
    ExchangeError(vorlinth_storage::StorageError error)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Storage), detail_(std::move(error)) {}
    ExchangeError(SyncError error)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Sync), detail_(std::move(error)) {}
    ExchangeError(CsvError error)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Csv), detail_(std::move(error)) {}

    static ExchangeError invalid_quoting(std::uint64_t line) { return {Kind::InvalidQuoting, line}; }
    static ExchangeError invalid_port(std::uint64_t line) { return {Kind::InvalidPort, line}; }
    static ExchangeError missing_csv_column(std::string column) { return {Kind::MissingCsvColumn, std::move(column)}; }
    static ExchangeError secret_csv_column(std::string header) { return {Kind::SecretCsvColumn, std::move(header)}; }
    static ExchangeError missing_moba_xterm_column(std::string column) {
        return {Kind::MissingMobaXtermColumn, std::move(column)};
    }
    static ExchangeError missing_secure_crt_column(std::string column) {
        return {Kind::MissingSecureCrtColumn, std::move(column)};
    }
    // `UnsafeExportValue` naming the host whose value stopped the export:
    // its name (control characters escaped) and its id.
    static ExchangeError unsafe_export_value(std::string host) { return {Kind::UnsafeExportValue, std::move(host)}; }
    static ExchangeError missing_selected_jump(std::string host, std::string jump) {
        return {Kind::MissingSelectedJump, std::pair{std::move(host), std::move(jump)}};
    }

    Kind kind() const { return kind_; }
    // The line of `InvalidQuoting` and `InvalidPort`; 0 otherwise.
    std::uint64_t line() const;
    // The wrapped sync error of `Sync`; null otherwise.
    const SyncError* sync_error() const { return std::get_if<SyncError>(&detail_); }
    const vorlinth_storage::StorageError* storage_error() const {
        return std::get_if<vorlinth_storage::StorageError>(&detail_);
    }
    const vorlinth_domain::IoError* io_error() const { return std::get_if<vorlinth_domain::IoError>(&detail_); }
    const CsvError* csv_error() const { return std::get_if<CsvError>(&detail_); }
    // The column of the missing- and secret-column cases, the host of
    // `UnsafeExportValue` when it names one; null otherwise.
    const std::string* named() const { return std::get_if<std::string>(&detail_); }
    // `MissingSelectedJump`'s host and the jump host it requires.
    const std::pair<std::string, std::string>* selected_jump() const {
        return std::get_if<std::pair<std::string, std::string>>(&detail_);
    }
    std::string message() const;
    // The wrapped error of Io, Storage, Sync and Csv, so that a caller with
    // texts of its own for that error can find it.
    std::optional<vorlinth_domain::ErrorCause> cause() const;

private:
    using Detail = std::variant<std::monostate, vorlinth_domain::IoError, vorlinth_storage::StorageError, SyncError,
                                CsvError, std::uint64_t, std::string, std::pair<std::string, std::string>>;
    ExchangeError(Kind kind, Detail detail) : kind_(kind), detail_(std::move(detail)) {}
    Kind kind_;
    Detail detail_;
};

template <class T>
using ExchangeResult = std::expected<T, ExchangeError>;

}  // namespace vorlinth_exchange
