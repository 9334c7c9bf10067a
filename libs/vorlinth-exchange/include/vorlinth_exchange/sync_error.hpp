#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_storage/storage_error.hpp"

namespace vorlinth_exchange {

// The error of the passphrase-sealed envelope and of everything that moves
// it (the native exchange file here, the sync targets later).
class SyncError {
public:
    enum class Kind : std::uint8_t {
        Io,
        Json,
        Storage,
        WeakPassphrase,
        PassphraseTooLong,
        RemoteTooLarge,
        UnsupportedEnvelope,
        UnsupportedPayload,
        MalformedEnvelope,
        AuthenticationFailed,
        RemoteConflict,
        LocalConflict,
        RemoteMissing,
        InitialPullRequiresConfirmation,
        DifferentRemote,
        InvalidKdfParameters,
        PassphraseMismatch,
    };

    // The cases without data.
    SyncError(Kind kind) : kind_(kind) {}      // NOLINT(google-explicit-constructor)
    SyncError(vorlinth_domain::IoError error)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Io), detail_(std::move(error)) {}
    SyncError(vorlinth_domain::JsonError error)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Json), detail_(std::move(error)) {}
    SyncError(vorlinth_storage::StorageError error)  // NOLINT(google-explicit-constructor)
        : kind_(Kind::Storage), detail_(std::move(error)) {}
    static SyncError unsupported_envelope(std::uint32_t schema) { return {Kind::UnsupportedEnvelope, schema}; }
    static SyncError unsupported_payload(std::uint32_t schema) { return {Kind::UnsupportedPayload, schema}; }
    static SyncError different_remote(std::string remote) { return {Kind::DifferentRemote, std::move(remote)}; }

    Kind kind() const { return kind_; }
    // The schema number of the two Unsupported cases; 0 otherwise.
    std::uint32_t schema() const;
    // The wrapped error of Io, Json and Storage; null otherwise.
    const vorlinth_domain::IoError* io() const { return std::get_if<vorlinth_domain::IoError>(&detail_); }
    const vorlinth_domain::JsonError* json() const { return std::get_if<vorlinth_domain::JsonError>(&detail_); }
    const vorlinth_storage::StorageError* storage() const {
        return std::get_if<vorlinth_storage::StorageError>(&detail_);
    }
    // The remote of DifferentRemote; empty otherwise.
    std::string_view remote() const;
    std::string message() const;
    // The wrapped error of Io, Json and Storage.
    std::optional<vorlinth_domain::ErrorCause> cause() const;

private:
    using Detail = std::variant<std::monostate, vorlinth_domain::IoError, vorlinth_domain::JsonError,
                                vorlinth_storage::StorageError, std::uint32_t, std::string>;
    SyncError(Kind kind, Detail detail) : kind_(kind), detail_(std::move(detail)) {}
    Kind kind_;
    Detail detail_;
};

}  // namespace vorlinth_exchange
