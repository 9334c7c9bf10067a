/*
 * Errors about known_hosts are built here and turned into text, either a sentence for people or a
 * debug form. The factories set a kind and just the fields that belong to it, and both renderers
 * choose by kind which fields to read. A new kind therefore needs a message case, a name at the
 * right place in the debug table and, if it carries data, a debug case.
 */
#include <fmt/format.h>

#include <array>
#include <string_view>

#include "vorlinth_domain/debug_form.hpp"
#include "vorlinth_ssh/known_hosts.hpp"

namespace vorlinth_ssh {
namespace {

std::string_view access_verb(KnownHostsError::Access access) {
    using A = KnownHostsError::Access;
    switch (access) {
        case A::Read:
            return "read";
        case A::Open:
            return "open";
        case A::Inspect:
            return "inspect";
        case A::Write:
            return "write";
        case A::Create:
            return "create";
    }
    // Reached only by a value outside the cases above, and still reads well in "cannot use ...".
    return "use";
}

// The table is indexed by the enum's value, so its order must follow the enumerators. A value past
// the end makes at() throw std::out_of_range.
std::string_view access_name(KnownHostsError::Access access) {
    static constexpr std::array<std::string_view, 5> names = {"Read", "Open", "Inspect", "Write", "Create"};
    return names.at(static_cast<std::size_t>(access));
}

}  // namespace

// Leaves kind at its default, which has to be Kind::Io for message() to print this text and for
// look-ups to recognise the error and add the path.
KnownHostsError KnownHostsError::io(std::string text) {
    KnownHostsError error;
    error.io_text = std::move(text);
    return error;
}

// Enough by itself for kinds that carry no data; the factories below start from it and add their
// fields.
KnownHostsError KnownHostsError::of(Kind kind) {
    KnownHostsError error;
    error.kind = kind;
    return error;
}

KnownHostsError KnownHostsError::file_access(Access access, std::filesystem::path path, std::string text) {
    KnownHostsError error = of(Kind::FileAccess);
    error.access = access;
    error.path = std::move(path);
    error.io_text = std::move(text);
    return error;
}

KnownHostsError KnownHostsError::undecodable_key(std::filesystem::path path, std::size_t line) {
    KnownHostsError error = of(Kind::UndecodableKey);
    error.path = std::move(path);
    error.line = line;
    return error;
}

KnownHostsError KnownHostsError::untrusted(std::filesystem::path path, vorlinth_domain::TrustProblem trust) {
    KnownHostsError error = of(Kind::Untrusted);
    error.path = std::move(path);
    error.trust = std::move(trust);
    return error;
}

// Builds the sentence from the fields of the current kind alone. Read access to "/k" with the text
// "denied" gives "cannot read /k: denied".
std::string KnownHostsError::message() const {
    switch (kind) {
        case Kind::Io:
            return "known_hosts I/O failed: " + io_text;
        case Kind::TooLarge:
            // The sizes and counts in these sentences are literal text, so they must be changed
            // together with the limits they describe.
            return "known_hosts exceeds the 4 MiB safety limit";
        case Kind::TooManyRecords:
            return "known_hosts contains more than 10000 records";
        case Kind::NotFound:
            return "known host entry is stale or no longer exists";
        case Kind::InvalidReplacementKey:
            return "replacement public key must be one valid OpenSSH public-key line";
        case Kind::UnchangedReplacement:
            return "replacement public key is identical to the currently trusted key";
        case Kind::ReplacementReviewMismatch:
            return "known host replacement review is stale or does not match the submitted key";
        case Kind::ObservationHistoryTooLarge:
            return "known host observation history exceeds the 2 MiB safety limit";
        case Kind::ObservationHistoryInvalid:
            return "known host observation history is invalid or unsupported";
        case Kind::ObservationRecordAmbiguous:
            return "the verified host key does not identify exactly one trusted record";
        case Kind::FileAccess:
            return fmt::format("cannot {} {}: {}", access_verb(access), path.string(), io_text);
        case Kind::UndecodableKey:
            return fmt::format("{} line {} holds a key that cannot be decoded", path.string(), line);
        case Kind::Untrusted:
            return fmt::format("{}: {}, so the host keys it holds are not trusted", path.string(), trust.message());
    }
    return "known_hosts failed";
}

std::string KnownHostsError::debug(bool alternate) const {
    static constexpr std::array<std::string_view, 13> names = {
        "Io",
        "TooLarge",
        "TooManyRecords",
        "NotFound",
        "InvalidReplacementKey",
        "UnchangedReplacement",
        "ReplacementReviewMismatch",
        "ObservationHistoryTooLarge",
        "ObservationHistoryInvalid",
        "ObservationRecordAmbiguous",
        "FileAccess",
        "UndecodableKey",
        "Untrusted",
    };
    // Looked up before the switch, so the names must stand in the order of Kind, and a kind beyond
    // the table throws here instead of reaching the default case.
    const std::string_view name = names.at(static_cast<std::size_t>(kind));
    namespace form = vorlinth_domain::debug_form;
    switch (kind) {
        case Kind::Io:
            return form::Tuple(name, alternate).field(io_text).finish();
        case Kind::FileAccess:
            return form::Struct(name, alternate)
                .field_rendered("access", access_name(access))
                .field("path", path)
                .field("text", io_text)
                .finish();
        case Kind::UndecodableKey:
            return form::Struct(name, alternate).field("path", path).field("line", line).finish();
        case Kind::Untrusted:
            return form::Struct(name, alternate).field("path", path).field("trust", trust.message()).finish();
        // Kinds without data print as the bare name, and a kind with fields that lacks its own
        // case would lose them here.
        default:
            return std::string(name);
    }
}

}  // namespace vorlinth_ssh
