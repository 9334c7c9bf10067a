#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kestrune_update {

// The variants of UpdateError; their order is their number.
enum class UpdateErrorCase : std::uint8_t {
    Network,             // text: what the transport or the file system said
    InvalidReleaseList,  // no data
    NoUsableAsset,       // no data
    SizeMismatch,        // actual, expected
    DigestMismatch,      // no data
    SignatureRejected,   // text: why the signature check refused
    Io,                  // text
    Denied,              // text
    InstallFailed,       // text
    UnsupportedInstall,  // no data
    UntrustedAddress,    // text: the file's address, outside the release download address
};

// What the screens group the variants into.
enum class UpdateErrorKind : std::uint8_t { Download, Mismatch, Denied, Install, Unsupported };

// "Download", "Mismatch", "Denied", "Install", "Unsupported".
std::string_view update_error_kind_text(UpdateErrorKind kind);

// The one error of every step of the update flow. Its texts are English and
// never translated: the screens put them into sentences of their own.
struct UpdateError {
    UpdateErrorCase which = UpdateErrorCase::Network;
    std::string text{};
    std::uint64_t actual = 0;
    std::uint64_t expected = 0;

    static UpdateError network(std::string text) { return {UpdateErrorCase::Network, std::move(text)}; }
    static UpdateError invalid_release_list() { return {UpdateErrorCase::InvalidReleaseList}; }
    static UpdateError no_usable_asset() { return {UpdateErrorCase::NoUsableAsset}; }
    static UpdateError size_mismatch(std::uint64_t actual, std::uint64_t expected) {
        return {UpdateErrorCase::SizeMismatch, {}, actual, expected};
    }
    static UpdateError digest_mismatch() { return {UpdateErrorCase::DigestMismatch}; }
    static UpdateError signature_rejected(std::string text) {
        return {UpdateErrorCase::SignatureRejected, std::move(text)};
    }
    static UpdateError io(std::string text) { return {UpdateErrorCase::Io, std::move(text)}; }
    static UpdateError denied(std::string text) { return {UpdateErrorCase::Denied, std::move(text)}; }
    static UpdateError install_failed(std::string text) { return {UpdateErrorCase::InstallFailed, std::move(text)}; }
    static UpdateError unsupported_install() { return {UpdateErrorCase::UnsupportedInstall}; }
    static UpdateError untrusted_address(std::string address) {
        return {UpdateErrorCase::UntrustedAddress, std::move(address)};
    }

    UpdateErrorKind kind() const;
    // The kind's text, ": " and the detail, e.g. "Download: invalid release
    // list" or, for a variant without detail, "Unsupported: ". This is what
    // the update log records.
    std::string message() const;

    friend bool operator==(const UpdateError&, const UpdateError&) = default;
};

// The detail column: the carried text, "invalid release list", "<actual> /
// <expected>" for a size mismatch, or empty.
std::string update_error_detail(const UpdateError& error);

template <class T>
using UpdateResult = std::expected<T, UpdateError>;

}  // namespace kestrune_update
