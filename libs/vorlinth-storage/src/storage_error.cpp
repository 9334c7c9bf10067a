/*
 * Compares storage errors, words them for a person, dumps them for debugging and finds the error
 * beneath them. An error is one case out of a variant plus an optional file, and the functions
 * here visit that variant with one lambda per case. A new case must be added to message, debug and
 * the comparison, or they stop compiling. cause is the exception: its catch-all lambda accepts a
 * new case silently.
 */
#include "vorlinth_storage/storage_error.hpp"

#include <fmt/format.h>

#include "vorlinth_domain/debug_form.hpp"

namespace vorlinth_storage {

namespace debug_form = vorlinth_domain::debug_form;

namespace {

// Joins several lambdas into one visitor by inheriting from them. The using line brings their call
// operators into one overload set; without it a call would be ambiguous between the bases.
template <typename... F>
struct Overload : F... {
    using F::operator()...;
};
// Lets Overload{...} work out its base types from the lambdas it is given.
template <typename... F>
Overload(F...) -> Overload<F...>;

// The JSON reading error has no debug form of its own.
struct JsonErrorDebug {
    // A reference, not a copy: the wrapper must not outlive the error it shows. debug below uses
    // it within a single expression.
    const JsonError& error;
    std::string debug(bool alternate) const {
        return debug_form::Struct("JsonError", alternate)
            .field("description", error.description)
            .field("line", error.line)
            .field("column", error.column)
            .finish();
    }
};

// A path as a message shows it: its control bytes escaped, so a name cannot
// act on the terminal that prints the message.
std::string shown_path(const std::filesystem::path& path) {
    // A newline in a name comes out as the four characters \x0a. Bytes from 0x80 up pass
    // unchanged, so UTF-8 names stay readable.
    std::string shown;
    for (const char c : path.native()) {
        // Where plain char is signed, a byte such as 0xc3 would be negative, pass the test for
        // being below 0x20 and be escaped by mistake.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            shown += fmt::format("\\x{:02x}", byte);
        else
            shown += c;
    }
    return shown;
}

}  // namespace

// For display only: the escaped text may no longer name the file on disk.
std::optional<std::string> StorageError::shown_file() const {
    if (!file_) return std::nullopt;
    return shown_path(*file_);
}

// The first file given stays: a caller further out can add a path without hiding a more exact one.
// Callable only on a temporary or moved error, whose content moves into the result.
StorageError StorageError::with_file(std::filesystem::path file) && {
    if (!file_) file_ = std::move(file);
    return std::move(*this);
}

std::string StorageError::message() const {
    // "<file>: " after a case's own words, when the error names one.
    const std::string at = file_ ? shown_path(*file_) + ": " : std::string();
    // Carries its own leading space, so a sentence without a file closes up with no gap.
    const std::string in = file_ ? " " + shown_path(*file_) : std::string();
    // std::visit needs one return type from all the lambdas, so those that return a bare literal
    // spell out std::string.
    return std::visit(
        Overload{
            [](const DataDirectoryUnavailable&) -> std::string {
                return "cannot determine the application data directory";
            },
            [&](const Io& c) { return "storage I/O failed: " + at + c.error.message(); },
            [&](const InvalidData& c) { return "stored data is invalid: " + at + c.error.message(); },
            [&](const InvalidWorkspace& c) { return "stored workspace is invalid: " + at + c.error.message(); },
            [&](const InvalidDomain& c) { return "stored domain data is invalid: " + at + c.error.message(); },
            [&](const UnsupportedSchema& c) {
                // Found 12 and supported 11 with the file /a/v give "unsupported storage schema 12
                // in /a/v; this build supports 11"; without a file the " in /a/v" part drops out.
                return fmt::format("unsupported storage schema {}{}; this build supports {}", c.found,
                                   file_ ? " in" + in : std::string(), c.supported);
            },
            [&](const FileTooLarge& c) {
                // For the entity "settings" and the file /a/s this starts "settings file /a/s is";
                // without a file, "settings file is".
                return fmt::format("{} file{} is {} bytes; the safety limit is {} bytes", c.entity, in, c.found,
                                   c.maximum);
            },
            [](const NotFound& c) { return fmt::format("{} was not found", c.entity); },
            [](const InUse& c) { return fmt::format("{} is still referenced and cannot be removed", c.entity); },
            [](const Locked&) -> std::string { return "the vault is being changed by another program; try again"; },
            [&](const Untrusted& c) {
                return "not used, since another user could have written it: " + at + c.problem.message();
            },
            [&](const BackupOfAnotherUser& c) {
                // Two paths can appear here: the error's own file first, then the backup that
                // stands in the way.
                return "not saved, since its backup belongs to another user: " + at + shown_path(c.backup) +
                       "; remove or move that backup, then save again";
            },
            [&](const ReadOnly&) {
                // The file follows the words here, so the colon goes before it and the prefix
                // built above does not fit.
                const std::string named = file_ ? ": " + shown_path(*file_) : std::string();
                return "not saved, since the data file is read-only" + named +
                       "; nothing was written (make it writable to save changes)";
            },
        },
        value_);
}

// Shows the case and its values but not the file, so errors that differ only in their file look
// the same here.
std::string StorageError::debug(bool alternate) const {
    using debug_form::Struct;
    using debug_form::Tuple;
    return std::visit(
        Overload{
            [](const DataDirectoryUnavailable&) -> std::string { return "DataDirectoryUnavailable"; },
            [&](const Io& c) { return Tuple("Io", alternate).field(c.error).finish(); },
            [&](const InvalidData& c) {
                return Tuple("InvalidData", alternate).field(JsonErrorDebug{c.error}).finish();
            },
            [&](const InvalidWorkspace& c) { return Tuple("InvalidWorkspace", alternate).field(c.error).finish(); },
            [&](const InvalidDomain& c) { return Tuple("InvalidDomain", alternate).field(c.error).finish(); },
            [&](const UnsupportedSchema& c) {
                return Struct("UnsupportedSchema", alternate)
                    .field("found", c.found)
                    .field("supported", c.supported)
                    .finish();
            },
            [&](const FileTooLarge& c) {
                return Struct("FileTooLarge", alternate)
                    .field("entity", c.entity)
                    .field("found", c.found)
                    .field("maximum", c.maximum)
                    .finish();
            },
            [&](const NotFound& c) { return Struct("NotFound", alternate).field("entity", c.entity).finish(); },
            [&](const InUse& c) { return Struct("InUse", alternate).field("entity", c.entity).finish(); },
            [](const Locked&) -> std::string { return "Locked"; },
            [&](const Untrusted& c) {
                // The problem appears as its message text, not as a nested debug form.
                return Struct("Untrusted", alternate).field("problem", c.problem.message()).finish();
            },
            [&](const BackupOfAnotherUser& c) {
                return Struct("BackupOfAnotherUser", alternate).field("backup", c.backup).finish();
            },
            [](const ReadOnly&) -> std::string { return "ReadOnly"; },
        },
        value_);
}

// The cause is built from a pointer into this error, so keep the error alive and unchanged while
// using it. The named lambdas win over the generic one, which answers for the cases listed nowhere
// else, Untrusted among them. A new case that wraps an error needs its own lambda, or its cause is
// silently lost.
std::optional<ErrorCause> StorageError::cause() const {
    return std::visit(Overload{
                          [](const Io& c) -> std::optional<ErrorCause> { return ErrorCause(&c.error); },
                          [](const InvalidData& c) -> std::optional<ErrorCause> { return ErrorCause(&c.error); },
                          [](const InvalidWorkspace& c) -> std::optional<ErrorCause> { return ErrorCause(&c.error); },
                          [](const InvalidDomain& c) -> std::optional<ErrorCause> { return ErrorCause(&c.error); },
                          [](const auto&) -> std::optional<ErrorCause> { return std::nullopt; },
                      },
                      value_);
}

bool operator==(const StorageError& a, const StorageError& b) {
    // Equal indexes mean both hold the same case, so the std::get calls on b below cannot throw.
    // Files are compared as stored, not in their escaped form.
    if (a.value_.index() != b.value_.index() || a.file_ != b.file_) return false;
    return std::visit(
        Overload{
            [](const StorageError::DataDirectoryUnavailable&) { return true; },
            [&](const StorageError::Io& c) { return c.error == std::get<StorageError::Io>(b.value_).error; },
            [&](const StorageError::InvalidData& c) {
                const JsonError& other = std::get<StorageError::InvalidData>(b.value_).error;
                // Compared field by field, so the same description at another line or column is a
                // different error.
                return c.error.description == other.description && c.error.line == other.line &&
                       c.error.column == other.column;
            },
            [&](const StorageError::InvalidWorkspace& c) {
                return c.error == std::get<StorageError::InvalidWorkspace>(b.value_).error;
            },
            [&](const StorageError::InvalidDomain& c) {
                return c.error == std::get<StorageError::InvalidDomain>(b.value_).error;
            },
            [&](const StorageError::UnsupportedSchema& c) {
                const auto& other = std::get<StorageError::UnsupportedSchema>(b.value_);
                return c.found == other.found && c.supported == other.supported;
            },
            [&](const StorageError::FileTooLarge& c) {
                const auto& other = std::get<StorageError::FileTooLarge>(b.value_);
                return c.entity == other.entity && c.found == other.found && c.maximum == other.maximum;
            },
            [&](const StorageError::NotFound& c) {
                return c.entity == std::get<StorageError::NotFound>(b.value_).entity;
            },
            [&](const StorageError::InUse& c) { return c.entity == std::get<StorageError::InUse>(b.value_).entity; },
            [](const StorageError::Locked&) { return true; },
            [&](const StorageError::Untrusted& c) {
                return c.problem == std::get<StorageError::Untrusted>(b.value_).problem;
            },
            [&](const StorageError::BackupOfAnotherUser& c) {
                return c.backup == std::get<StorageError::BackupOfAnotherUser>(b.value_).backup;
            },
            [](const StorageError::ReadOnly&) { return true; },
        },
        a.value_);
}

}  // namespace vorlinth_storage
