#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "vorlinth_domain/error_cause.hpp"
#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/json/json_error.hpp"
#include "vorlinth_domain/validation_error.hpp"
#include "vorlinth_domain/workspace_error.hpp"

namespace vorlinth_storage {

using vorlinth_domain::ErrorCause;
using vorlinth_domain::IoError;
using vorlinth_domain::JsonError;
using vorlinth_domain::ValidationError;
using vorlinth_domain::WorkspaceError;

// The error of every storage operation: data folder, data file, settings
// files and their lock.
class StorageError {
public:
    // The cases, in declaration order. Entities are static texts naming what
    // was read or changed ("vault", "host", "snippet package", ...).
    struct DataDirectoryUnavailable {};
    struct Io {
        IoError error;
    };
    struct InvalidData {
        JsonError error;
    };
    struct InvalidWorkspace {
        WorkspaceError error;
    };
    struct InvalidDomain {
        ValidationError error;
    };
    struct UnsupportedSchema {
        std::uint32_t found = 0;
        std::uint32_t supported = 0;
    };
    struct FileTooLarge {
        std::string_view entity;
        std::uint64_t found = 0;
        std::uint64_t maximum = 0;
    };
    struct NotFound {
        std::string_view entity;
    };
    struct InUse {
        std::string_view entity;
    };
    struct Locked {};
    // A file whose content decides what the program does as this user (the
    // data file: where stored passwords and tokens go) that someone else
    // could have written: which entry let them, and how. It is not used,
    // and nothing is written in its place.
    struct Untrusted {
        vorlinth_domain::TrustProblem problem;
    };
    // A settings save that would have to replace the file's backup, and the
    // backup is another user's, which this process cannot give the new one:
    // nothing was saved until the backup is removed or moved.
    struct BackupOfAnotherUser {
        std::filesystem::path backup;
    };
    // A save over a data file that its owner made read-only (its owner's
    // write bit off): the owner meant it to stay as it is, so nothing was
    // written, whoever saves (root too, which the mode bits would not stop).
    struct ReadOnly {};

    using Variant =
        std::variant<DataDirectoryUnavailable, Io, InvalidData, InvalidWorkspace, InvalidDomain, UnsupportedSchema,
                     FileTooLarge, NotFound, InUse, Locked, Untrusted, BackupOfAnotherUser, ReadOnly>;

    enum class Kind : std::uint8_t {
        DataDirectoryUnavailable,
        Io,
        InvalidData,
        InvalidWorkspace,
        InvalidDomain,
        UnsupportedSchema,
        FileTooLarge,
        NotFound,
        InUse,
        Locked,
        Untrusted,
        BackupOfAnotherUser,
        ReadOnly,
    };

    // From any case, e.g. `StorageError(StorageError::NotFound{"host"})`.
    template <typename Case>
    requires std::is_constructible_v<Variant, Case&&> &&
        (!std::is_same_v<std::remove_cvref_t<Case>, StorageError>)StorageError(Case&& value)
        : value_(std::forward<Case>(value)) {}  // NOLINT(google-explicit-constructor)

    // The wrapped lower-layer errors convert directly.
    StorageError(IoError error) : value_(Io{std::move(error)}) {}             // NOLINT(google-explicit-constructor)
    StorageError(JsonError error) : value_(InvalidData{std::move(error)}) {}  // NOLINT(google-explicit-constructor)
    StorageError(WorkspaceError error) : value_(InvalidWorkspace{error}) {}   // NOLINT(google-explicit-constructor)
    StorageError(ValidationError error)                                       // NOLINT(google-explicit-constructor)
        : value_(InvalidDomain{std::move(error)}) {}

    // `entity` must be a static text (a string literal).
    static StorageError not_found(std::string_view entity) { return NotFound{entity}; }
    static StorageError in_use(std::string_view entity) { return InUse{entity}; }
    static StorageError file_too_large(std::string_view entity, std::uint64_t found, std::uint64_t maximum) {
        return FileTooLarge{entity, found, maximum};
    }
    static StorageError unsupported_schema(std::uint32_t found, std::uint32_t supported) {
        return UnsupportedSchema{found, supported};
    }
    static StorageError locked() { return Locked{}; }
    static StorageError untrusted(vorlinth_domain::TrustProblem problem) { return Untrusted{std::move(problem)}; }
    static StorageError backup_of_another_user(std::filesystem::path backup) {
        return BackupOfAnotherUser{std::move(backup)};
    }
    static StorageError data_directory_unavailable() { return DataDirectoryUnavailable{}; }
    static StorageError read_only(std::filesystem::path file) {
        return StorageError(ReadOnly{}).with_file(std::move(file));
    }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    const Variant& value() const { return value_; }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value_);
    }

    // The same error naming the file it concerns (the data file, its backup,
    // a settings, lock or temporary file, a folder); the message then shows
    // it. An error that names a file already keeps that one.
    StorageError with_file(std::filesystem::path file) &&;
    const std::optional<std::filesystem::path>& file() const { return file_; }
    // The named file as the message shows it: its control bytes escaped, so
    // a name cannot act on the terminal or the line that shows it.
    std::optional<std::string> shown_file() const;

    std::string message() const;
    std::string debug(bool alternate = false) const;
    // The held error of Io, InvalidData, InvalidWorkspace and InvalidDomain;
    // none for the other cases.
    std::optional<ErrorCause> cause() const;

    friend bool operator==(const StorageError& a, const StorageError& b);

private:
    Variant value_;
    std::optional<std::filesystem::path> file_;
};

template <class T>
using StorageResult = std::expected<T, StorageError>;

}  // namespace vorlinth_storage
