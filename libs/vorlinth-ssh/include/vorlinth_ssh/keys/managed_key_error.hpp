#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_ssh/io_error.hpp"

namespace vorlinth_ssh {

enum class ManagedKeyErrorKind {
    Io,
    InvalidKey,
    PassphraseRequired,
    NotRegularFile,
    TooLarge,
    DestinationExists,
    EmptyPassphrase,
    OutsideKeyDirectory,
};

// A failure of the key-file operations. `kind` says which case it is; each
// case uses only the fields its factory fills.
struct ManagedKeyError {
    ManagedKeyErrorKind kind = ManagedKeyErrorKind::InvalidKey;
    std::optional<IoError> io;   // Io
    std::string text;            // InvalidKey: the key-format error's text
    std::filesystem::path path;  // NotRegularFile, DestinationExists, OutsideKeyDirectory
    std::uint64_t size = 0;      // TooLarge
    std::uint64_t limit = 0;     // TooLarge

    static ManagedKeyError io_failure(IoError error);
    static ManagedKeyError invalid_key(std::string text);
    static ManagedKeyError passphrase_required() { return of(ManagedKeyErrorKind::PassphraseRequired); }
    static ManagedKeyError not_regular_file(std::filesystem::path path);
    static ManagedKeyError too_large(std::uint64_t size, std::uint64_t limit);
    static ManagedKeyError destination_exists(std::filesystem::path path);
    static ManagedKeyError empty_passphrase() { return of(ManagedKeyErrorKind::EmptyPassphrase); }
    static ManagedKeyError outside_key_directory(std::filesystem::path path);

    // A case by its kind alone; the factories fill in the fields.
    static ManagedKeyError of(ManagedKeyErrorKind kind) {
        ManagedKeyError error;
        error.kind = kind;
        return error;
    }

    // The English message of the case.
    std::string message() const;
    // The case's name with its data: `Io(..)` with the I/O error's own form,
    // the text or path quoted in parentheses, `TooLarge { size: .., limit: .. }`.
    std::string debug(bool alternate = false) const;
    // The I/O error of Io.
    std::optional<vorlinth_domain::ErrorCause> cause() const {
        if (!io) return std::nullopt;
        return vorlinth_domain::ErrorCause(&*io);
    }

    friend bool operator==(const ManagedKeyError&, const ManagedKeyError&) = default;
};

}  // namespace vorlinth_ssh
