#include "vorlinth_ssh/keys/managed_key_error.hpp"

#include <fmt/format.h>

#include "vorlinth_domain/debug_form.hpp"

namespace vorlinth_ssh {

ManagedKeyError ManagedKeyError::io_failure(IoError cause) {
    auto error = of(ManagedKeyErrorKind::Io);
    error.io = std::move(cause);
    return error;
}

ManagedKeyError ManagedKeyError::invalid_key(std::string text) {
    auto error = of(ManagedKeyErrorKind::InvalidKey);
    error.text = std::move(text);
    return error;
}

ManagedKeyError ManagedKeyError::not_regular_file(std::filesystem::path path) {
    auto error = of(ManagedKeyErrorKind::NotRegularFile);
    error.path = std::move(path);
    return error;
}

ManagedKeyError ManagedKeyError::too_large(std::uint64_t size, std::uint64_t limit) {
    auto error = of(ManagedKeyErrorKind::TooLarge);
    error.size = size;
    error.limit = limit;
    return error;
}

ManagedKeyError ManagedKeyError::destination_exists(std::filesystem::path path) {
    auto error = of(ManagedKeyErrorKind::DestinationExists);
    error.path = std::move(path);
    return error;
}

ManagedKeyError ManagedKeyError::outside_key_directory(std::filesystem::path path) {
    auto error = of(ManagedKeyErrorKind::OutsideKeyDirectory);
    error.path = std::move(path);
    return error;
}

std::string ManagedKeyError::message() const {
    using K = ManagedKeyErrorKind;
    switch (kind) {
        case K::Io:
            return "key file operation failed: " + (io ? io->message() : std::string());
        case K::InvalidKey:
            return "private key is invalid or the passphrase is incorrect: " + text;
        case K::PassphraseRequired:
            return "the selected private key is encrypted and requires a passphrase";
        case K::NotRegularFile:
            return "the selected key source is not a regular file: " + path.string();
        case K::TooLarge:
            return fmt::format("the selected key source exceeds the {} byte safety limit: {} bytes", limit, size);
        case K::DestinationExists:
            return "managed key destination already exists: " + path.string();
        case K::EmptyPassphrase:
            return "a key passphrase cannot be empty";
        case K::OutsideKeyDirectory:
            return "managed key path is outside the configured key directory: " + path.string();
    }
    return {};
}

std::string ManagedKeyError::debug(bool alternate) const {
    using K = ManagedKeyErrorKind;
    using vorlinth_domain::debug_form::Struct;
    using vorlinth_domain::debug_form::Tuple;
    switch (kind) {
        case K::Io:
            return io ? Tuple("Io", alternate).field(*io).finish() : std::string("Io");
        case K::InvalidKey:
            return Tuple("InvalidKey", alternate).field(text).finish();
        case K::PassphraseRequired:
            return "PassphraseRequired";
        case K::NotRegularFile:
            return Tuple("NotRegularFile", alternate).field(path).finish();
        case K::TooLarge:
            return Struct("TooLarge", alternate).field("size", size).field("limit", limit).finish();
        case K::DestinationExists:
            return Tuple("DestinationExists", alternate).field(path).finish();
        case K::EmptyPassphrase:
            return "EmptyPassphrase";
        case K::OutsideKeyDirectory:
            return Tuple("OutsideKeyDirectory", alternate).field(path).finish();
    }
    return {};
}

}  // namespace vorlinth_ssh
