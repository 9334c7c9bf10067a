#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_domain/error_cause.hpp"

namespace vorlinth_domain {

// The error of the checks on a terminal workspace store and on the start-up
// actions of hosts and groups. Small enough to copy: a kind and at most one
// schema version.
class WorkspaceError {
public:
    // Declaration order fixes the debug names and any numbering taken from it.
    enum class Kind : std::uint8_t {
        UnsupportedSchema,
        TooManyTabs,
        TooManyPanes,
        LayoutTooDeep,
        DuplicateSession,
        DuplicatePane,
        UnknownSession,
        InvalidSessionName,
        InvalidSerialSettings,
        InvalidLocalSettings,
        TooManyTransfers,
        DuplicateTransfer,
        InvalidTransferPath,
        InvalidTransferProgress,
        ConflictingTransferPolicy,
        InvalidTransferVerification,
        InvalidRatio,
        InvalidTerminalPreferences,
        SplitNeedsTwoPanes,
        UnsupportedStoreSchema,
        TooManyTemplates,
        InvalidTemplateName,
        DuplicateTemplate,
        TemplateContainsTransfers,
        InvalidCommandHistorySettings,
        TooManyCommandHistoryEntries,
        DuplicateCommandHistoryEntry,
        InvalidCommandHistoryEntry,
        InvalidStartupDirectory,
        InvalidStartupCommand,
        StartupUnsupportedProtocol,
    };
    static constexpr std::size_t kKindCount = 31;

    // A variant without data; the two schema variants use the factories.
    constexpr WorkspaceError(Kind kind) : kind_(kind) {}  // NOLINT(google-explicit-constructor)
    static constexpr WorkspaceError unsupported_schema(std::uint32_t found) {
        return WorkspaceError(Kind::UnsupportedSchema, found);
    }
    static constexpr WorkspaceError unsupported_store_schema(std::uint32_t found) {
        return WorkspaceError(Kind::UnsupportedStoreSchema, found);
    }

    Kind kind() const { return kind_; }
    // The schema version found, for the two schema variants; 0 otherwise.
    std::uint32_t version() const { return version_; }

    std::string message() const;
    // The bare name, or `UnsupportedSchema(3)`.
    std::string debug(bool alternate = false) const;
    std::optional<ErrorCause> cause() const { return std::nullopt; }

    static std::string_view kind_name(Kind kind);

    friend bool operator==(const WorkspaceError&, const WorkspaceError&) = default;

private:
    constexpr WorkspaceError(Kind kind, std::uint32_t version) : kind_(kind), version_(version) {}

    Kind kind_;
    std::uint32_t version_ = 0;
};

}  // namespace vorlinth_domain
