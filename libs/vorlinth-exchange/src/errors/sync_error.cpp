/*
 * Builds the user-facing text of sync errors and gives access to the detail some of them carry.
 * Wrapped errors supply their own message, and the schema or remote name comes from a variant
 * whose type has to match the kind.
 */
#include "vorlinth_exchange/sync_error.hpp"

#include <fmt/format.h>

namespace vorlinth_exchange {

// Returns 0 when the detail is no schema number, so callers should look at the kind before they
// trust the value.
std::uint32_t SyncError::schema() const {
    const auto* schema = std::get_if<std::uint32_t>(&detail_);
    return schema ? *schema : 0;
}

// The view points into this error and must not outlive it. It is empty when the detail is no
// string.
std::string_view SyncError::remote() const {
    const auto* remote = std::get_if<std::string>(&detail_);
    return remote ? std::string_view(*remote) : std::string_view();
}

std::string SyncError::message() const {
    switch (kind_) {
        case Kind::Io:
            return std::get<vorlinth_domain::IoError>(detail_).message();
        case Kind::Json:
            return std::get<vorlinth_domain::JsonError>(detail_).message();
        case Kind::Storage:
            return std::get<vorlinth_storage::StorageError>(detail_).message();
        case Kind::WeakPassphrase:
            return "sync passphrase must contain at least 12 characters";
        case Kind::PassphraseTooLong:
            return "sync passphrase is longer than the 1024 character safety limit";
        case Kind::RemoteTooLarge:
            // The limit is spelled out in the text here as well and must be kept in step with the
            // size constant by hand.
            return "remote sync data is larger than the 64 MiB safety limit";
        // Two schema numbers can fail: this one is of the outer envelope, known before decryption,
        // while the next is of the data inside, known only after it. Both read the same number
        // field, so only the kind tells them apart.
        case Kind::UnsupportedEnvelope:
            return fmt::format("unsupported sync envelope schema {}", schema());
        case Kind::UnsupportedPayload:
            return fmt::format("unsupported synced vault schema {}", schema());
        case Kind::MalformedEnvelope:
            return "remote sync data is malformed";
        case Kind::AuthenticationFailed:
            return "sync data authentication failed (wrong passphrase or damaged data)";
        case Kind::RemoteConflict:
            return "remote data changed since the last successful sync";
        case Kind::LocalConflict:
            return "local metadata changed since the last successful sync";
        case Kind::RemoteMissing:
            return "remote has no sync data";
        case Kind::InitialPullRequiresConfirmation:
            return "initial pull would replace existing local metadata";
        case Kind::DifferentRemote:
            // Uses std::get and not remote(), so an error of this kind without a string would
            // throw instead of printing an empty name.
            return "sync state belongs to a different remote: " + std::get<std::string>(detail_);
        case Kind::InvalidKdfParameters:
            return "invalid Argon2 parameters in sync envelope";
        case Kind::PassphraseMismatch:
            return "the passphrase does not open the remote sync data; pushing would encrypt it again with this "
                   "passphrase, and devices that use the current one would lose access";
    }
    return {};
}

}  // namespace vorlinth_exchange
