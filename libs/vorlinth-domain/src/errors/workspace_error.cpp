/*
 * Turns a workspace error kind into the sentence shown to users, a debug form and a bare name. The
 * name table is indexed by the kind's numeric value, while message() chooses its sentence by a
 * switch, so a new kind needs an entry in both. Two kinds also carry a schema version, which the
 * message and the debug form print.
 */
#include "vorlinth_domain/workspace_error.hpp"

#include <fmt/format.h>

#include <array>

#include "vorlinth_domain/debug_form.hpp"
#include "vorlinth_domain/workspace_limits.hpp"

namespace vorlinth_domain {
namespace {

// The order must match the enumerators of Kind, because kind_name() uses the value as the index.
// Too many names fail to compile, but too few leave empty names at the end, and a swapped pair
// goes unnoticed by the compiler.
constexpr std::array<std::string_view, WorkspaceError::kKindCount> kNames = {
    "UnsupportedSchema",
    "TooManyTabs",
    "TooManyPanes",
    "LayoutTooDeep",
    "DuplicateSession",
    "DuplicatePane",
    "UnknownSession",
    "InvalidSessionName",
    "InvalidSerialSettings",
    "InvalidLocalSettings",
    "TooManyTransfers",
    "DuplicateTransfer",
    "InvalidTransferPath",
    "InvalidTransferProgress",
    "ConflictingTransferPolicy",
    "InvalidTransferVerification",
    "InvalidRatio",
    "InvalidTerminalPreferences",
    "SplitNeedsTwoPanes",
    "UnsupportedStoreSchema",
    "TooManyTemplates",
    "InvalidTemplateName",
    "DuplicateTemplate",
    "TemplateContainsTransfers",
    "InvalidCommandHistorySettings",
    "TooManyCommandHistoryEntries",
    "DuplicateCommandHistoryEntry",
    "InvalidCommandHistoryEntry",
    "InvalidStartupDirectory",
    "InvalidStartupCommand",
    "StartupUnsupportedProtocol",
};

}  // namespace

// There is no range check, so the kind must be one of the enumerators below kKindCount.
std::string_view WorkspaceError::kind_name(Kind kind) {
    return kNames[static_cast<std::size_t>(kind)];
}

std::string WorkspaceError::message() const {
    using K = Kind;
    namespace L = limits;
    // Without a default label, a compiler that checks enum switches can point out a kind that has
    // no sentence yet.
    switch (kind_) {
        case K::UnsupportedSchema:
            return fmt::format("unsupported workspace schema {}", version_);
        case K::TooManyTabs:
            // With the limit at 64 this reads "workspace contains more than 64 tabs", so the
            // wording treats exactly 64 as allowed. The other count limits are worded in the same
            // way.
            return fmt::format("workspace contains more than {} tabs", L::kWorkspaceMaxTabs);
        case K::TooManyPanes:
            return fmt::format("workspace contains more than {} panes", L::kWorkspaceMaxPanes);
        case K::LayoutTooDeep:
            return fmt::format("workspace layout exceeds depth {}", L::kWorkspaceMaxLayoutDepth);
        case K::DuplicateSession:
            return "workspace contains a duplicate session ID";
        case K::DuplicatePane:
            return "workspace layout contains a duplicate pane";
        case K::UnknownSession:
            return "workspace references an unknown session";
        case K::InvalidSessionName:
            // The range is written into the text here and in the template name message, not taken
            // from a constant, so a changed name rule needs both sentences edited.
            return "workspace session name must contain 1 to 80 characters";
        case K::InvalidSerialSettings:
            return "workspace Serial session settings are missing or invalid";
        case K::InvalidLocalSettings:
            return "workspace local terminal settings or host identity are invalid";
        case K::TooManyTransfers:
            return fmt::format("workspace contains more than {} resumable transfers", L::kWorkspaceMaxTransfers);
        case K::DuplicateTransfer:
            return "workspace contains a duplicate transfer or resume token";
        case K::InvalidTransferPath:
            return "workspace transfer name or path is invalid";
        case K::InvalidTransferProgress:
            return "workspace transfer progress exceeds its total byte count";
        case K::ConflictingTransferPolicy:
            return "workspace transfer cannot replace and keep both at the same time";
        case K::InvalidTransferVerification:
            return "workspace verification-only transfer is missing its SHA-256 policy or resolved destination";
        case K::InvalidRatio:
            // These bounds are also plain text and have to be kept in step with the ratio check by
            // hand.
            return "workspace split ratio must be between 0.2 and 0.8";
        case K::InvalidTerminalPreferences:
            return "workspace terminal preferences are outside supported bounds";
        case K::SplitNeedsTwoPanes:
            return "split mode requires at least two panes";
        case K::UnsupportedStoreSchema:
            return fmt::format("unsupported workspace store schema {}", version_);
        case K::TooManyTemplates:
            return fmt::format("workspace store contains more than {} templates", L::kWorkspaceMaxTemplates);
        case K::InvalidTemplateName:
            return "workspace template name must contain 1 to 80 characters";
        case K::DuplicateTemplate:
            return "workspace store contains a duplicate template ID or name";
        case K::TemplateContainsTransfers:
            return "workspace templates cannot contain resumable file transfers";
        case K::InvalidCommandHistorySettings:
            return fmt::format("command history settings must retain 1 to {} entries", L::kCommandHistoryMaxEntries);
        case K::TooManyCommandHistoryEntries:
            // No number is given because the limit is the configured one, which the settings
            // message above describes as 1 to 500, and not the constant itself.
            return "workspace command history exceeds its configured retention limit";
        case K::DuplicateCommandHistoryEntry:
            return "workspace command history contains a duplicate entry ID";
        case K::InvalidCommandHistoryEntry:
            return "workspace command history contains invalid or sensitive data";
        case K::InvalidStartupDirectory:
            return fmt::format("workspace startup directory is empty, contains controls, or exceeds {} bytes",
                               L::kStartupDirectoryMaxBytes);
        case K::InvalidStartupCommand:
            return fmt::format("workspace startup command is empty, contains unsafe controls, or exceeds {} bytes",
                               L::kStartupCommandMaxBytes);
        case K::StartupUnsupportedProtocol:
            return "workspace startup actions are supported only for SSH and Mosh sessions";
    }
    // The switch returns for each kind in the name table. A kind added without a sentence ends up
    // here and shows its bare name; without this line it would run off the end of the function.
    return std::string(kind_name(kind_));
}

std::string WorkspaceError::debug(bool alternate) const {
    // The two schema kinds print their version as a tuple, for example UnsupportedSchema(3); the
    // rest print only the name, whatever alternate says.
    if (kind_ == Kind::UnsupportedSchema || kind_ == Kind::UnsupportedStoreSchema) {
        return debug_form::Tuple(kind_name(kind_), alternate).field(version_).finish();
    }
    return std::string(kind_name(kind_));
}

}  // namespace vorlinth_domain
