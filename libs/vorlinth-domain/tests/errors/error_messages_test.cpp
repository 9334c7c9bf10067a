#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/storage_error.hpp"
#include "vorlinth_domain/vault_error.hpp"
#include "vorlinth_domain/workspace_error.hpp"

namespace vorlinth_domain {
namespace {

// What an error's cause query should report.
enum class CauseIs { None, Io, Json, Workspace, Validation };

CauseIs cause_kind(const std::optional<ErrorCause>& cause) {
    if (!cause) return CauseIs::None;
    switch (cause->index()) {
        case 0:
            return CauseIs::Io;
        case 1:
            return CauseIs::Json;
        case 2:
            return CauseIs::Workspace;
        case 3:
            return CauseIs::Validation;
        default:
            ADD_FAILURE() << "unexpected cause type";
            return CauseIs::None;
    }
}

template <typename Error>
struct Row {
    Error error;
    std::string message;
    std::string debug;
    // The alternate form; empty when it equals the normal one (no data).
    std::string alternate = {};
    CauseIs cause = CauseIs::None;
};

template <typename Error>
void check_rows(const std::vector<Row<Error>>& rows, std::size_t kind_count) {
    std::set<int> kinds;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.debug);
        kinds.insert(static_cast<int>(row.error.kind()));
        EXPECT_EQ(row.error.message(), row.message);
        EXPECT_EQ(row.error.debug(), row.debug);
        EXPECT_EQ(row.error.debug(true), row.alternate.empty() ? row.debug : row.alternate);
        EXPECT_EQ(cause_kind(row.error.cause()), row.cause);
        // The house style of messages: no final full stop.
        EXPECT_NE(row.message.back(), '.');
    }
    EXPECT_EQ(kinds.size(), kind_count) << "every variant has a row";
}

IoError not_found_io() {
    return IoError::from_errno(ENOENT);
}
const std::string kNotFoundText = "No such file or directory (os error 2)";
const std::string kNotFoundDebug = R"(Os { code: 2, message: "No such file or directory" })";

TEST(IoErrorTest, OsAndDescribedErrors) {
    const IoError os = not_found_io();
    EXPECT_TRUE(os.is_not_found());
    EXPECT_EQ(os.message(), kNotFoundText);
    EXPECT_EQ(os.debug(), kNotFoundDebug);
    EXPECT_EQ(os.debug(true), "Os {\n    code: 2,\n    message: \"No such file or directory\",\n}");

    const IoError described = IoError::custom(std::errc::file_exists, "too many temporary files exist");
    EXPECT_FALSE(described.is_not_found());
    EXPECT_FALSE(IoError::from_errno(EACCES).is_not_found());
    EXPECT_EQ(described.message(), "too many temporary files exist");
    EXPECT_EQ(described.debug(), R"(Custom { code: 17, error: "too many temporary files exist" })");
}

TEST(WorkspaceErrorTest, EveryVariantMessageAndDebugForm) {
    using W = WorkspaceError;
    using K = W::Kind;
    const std::vector<Row<W>> rows = {
        {W::unsupported_schema(3), "unsupported workspace schema 3", "UnsupportedSchema(3)",
         "UnsupportedSchema(\n    3,\n)"},
        {W::unsupported_schema(4294967295u), "unsupported workspace schema 4294967295", "UnsupportedSchema(4294967295)",
         "UnsupportedSchema(\n    4294967295,\n)"},
        {K::TooManyTabs, "workspace contains more than 64 tabs", "TooManyTabs"},
        {K::TooManyPanes, "workspace contains more than 16 panes", "TooManyPanes"},
        {K::LayoutTooDeep, "workspace layout exceeds depth 16", "LayoutTooDeep"},
        {K::DuplicateSession, "workspace contains a duplicate session ID", "DuplicateSession"},
        {K::DuplicatePane, "workspace layout contains a duplicate pane", "DuplicatePane"},
        {K::UnknownSession, "workspace references an unknown session", "UnknownSession"},
        {K::InvalidSessionName, "workspace session name must contain 1 to 80 characters", "InvalidSessionName"},
        {K::InvalidSerialSettings, "workspace Serial session settings are missing or invalid", "InvalidSerialSettings"},
        {K::InvalidLocalSettings, "workspace local terminal settings or host identity are invalid",
         "InvalidLocalSettings"},
        {K::TooManyTransfers, "workspace contains more than 256 resumable transfers", "TooManyTransfers"},
        {K::DuplicateTransfer, "workspace contains a duplicate transfer or resume token", "DuplicateTransfer"},
        {K::InvalidTransferPath, "workspace transfer name or path is invalid", "InvalidTransferPath"},
        {K::InvalidTransferProgress, "workspace transfer progress exceeds its total byte count",
         "InvalidTransferProgress"},
        {K::ConflictingTransferPolicy, "workspace transfer cannot replace and keep both at the same time",
         "ConflictingTransferPolicy"},
        {K::InvalidTransferVerification,
         "workspace verification-only transfer is missing its SHA-256 policy or resolved destination",
         "InvalidTransferVerification"},
        {K::InvalidRatio, "workspace split ratio must be between 0.2 and 0.8", "InvalidRatio"},
        {K::InvalidTerminalPreferences, "workspace terminal preferences are outside supported bounds",
         "InvalidTerminalPreferences"},
        {K::SplitNeedsTwoPanes, "split mode requires at least two panes", "SplitNeedsTwoPanes"},
        {W::unsupported_store_schema(7), "unsupported workspace store schema 7", "UnsupportedStoreSchema(7)",
         "UnsupportedStoreSchema(\n    7,\n)"},
        {K::TooManyTemplates, "workspace store contains more than 32 templates", "TooManyTemplates"},
        {K::InvalidTemplateName, "workspace template name must contain 1 to 80 characters", "InvalidTemplateName"},
        {K::DuplicateTemplate, "workspace store contains a duplicate template ID or name", "DuplicateTemplate"},
        {K::TemplateContainsTransfers, "workspace templates cannot contain resumable file transfers",
         "TemplateContainsTransfers"},
        {K::InvalidCommandHistorySettings, "command history settings must retain 1 to 500 entries",
         "InvalidCommandHistorySettings"},
        {K::TooManyCommandHistoryEntries, "workspace command history exceeds its configured retention limit",
         "TooManyCommandHistoryEntries"},
        {K::DuplicateCommandHistoryEntry, "workspace command history contains a duplicate entry ID",
         "DuplicateCommandHistoryEntry"},
        {K::InvalidCommandHistoryEntry, "workspace command history contains invalid or sensitive data",
         "InvalidCommandHistoryEntry"},
        {K::InvalidStartupDirectory, "workspace startup directory is empty, contains controls, or exceeds 4096 bytes",
         "InvalidStartupDirectory"},
        {K::InvalidStartupCommand,
         "workspace startup command is empty, contains unsafe controls, or exceeds 16384 bytes",
         "InvalidStartupCommand"},
        {K::StartupUnsupportedProtocol, "workspace startup actions are supported only for SSH and Mosh sessions",
         "StartupUnsupportedProtocol"},
    };
    check_rows(rows, W::kKindCount);
}

TEST(StorageErrorTest, EveryVariantMessageCauseAndDebugForm) {
    using S = StorageError;
    const std::vector<Row<S>> rows = {
        {S::data_directory_unavailable(), "cannot determine the application data directory",
         "DataDirectoryUnavailable"},
        {not_found_io(), "storage I/O failed: " + kNotFoundText, "Io(" + kNotFoundDebug + ")",
         "Io(\n    Os {\n        code: 2,\n        message: \"No such file or directory\",\n    },\n)", CauseIs::Io},
        {JsonError{"missing field `name`", 3, 7}, "stored data is invalid: missing field `name` at line 3 column 7",
         R"(InvalidData(JsonError { description: "missing field `name`", line: 3, column: 7 }))",
         "InvalidData(\n    JsonError {\n        description: \"missing field `name`\",\n        line: 3,\n"
         "        column: 7,\n    },\n)",
         CauseIs::Json},
        {WorkspaceError::unsupported_schema(3), "stored workspace is invalid: unsupported workspace schema 3",
         "InvalidWorkspace(UnsupportedSchema(3))", "InvalidWorkspace(\n    UnsupportedSchema(\n        3,\n    ),\n)",
         CauseIs::Workspace},
        {ValidationError(ValidationError::Kind::InvalidPort),
         "stored domain data is invalid: SSH port must be greater than zero", "InvalidDomain(InvalidPort)",
         "InvalidDomain(\n    InvalidPort,\n)", CauseIs::Validation},
        {S::unsupported_schema(26, 25), "unsupported storage schema 26; this build supports 25",
         "UnsupportedSchema { found: 26, supported: 25 }",
         "UnsupportedSchema {\n    found: 26,\n    supported: 25,\n}"},
        {S::file_too_large("vault", 1073741825, 1073741824),
         "vault file is 1073741825 bytes; the safety limit is 1073741824 bytes",
         R"(FileTooLarge { entity: "vault", found: 1073741825, maximum: 1073741824 })",
         "FileTooLarge {\n    entity: \"vault\",\n    found: 1073741825,\n    maximum: 1073741824,\n}"},
        {S::not_found("host"), "host was not found", R"(NotFound { entity: "host" })",
         "NotFound {\n    entity: \"host\",\n}"},
        {S::in_use("identity"), "identity is still referenced and cannot be removed", R"(InUse { entity: "identity" })",
         "InUse {\n    entity: \"identity\",\n}"},
        {S::locked(), "the vault is being changed by another program; try again", "Locked"},
    };
    check_rows(rows, 10);
}

TEST(StorageErrorTest, CausePointsAtTheHeldError) {
    const StorageError error = IoError::from_errno(EACCES);
    const auto cause = error.cause();
    ASSERT_TRUE(cause.has_value());
    EXPECT_EQ(std::get<const IoError*>(*cause), &std::get<StorageError::Io>(error.value()).error);
    EXPECT_EQ(error.kind(), StorageError::Kind::Io);
    EXPECT_EQ(StorageError::not_found("host"), StorageError::not_found("host"));
    EXPECT_FALSE(StorageError::not_found("host") == StorageError::not_found("group"));
}

TEST(VaultErrorTest, EveryVariantMessageCauseAndDebugForm) {
    using V = VaultError;
    using K = V::Kind;
    const Uuid host = *Uuid::parse("67E55044-10B1-426F-9247-BB680E5FE0C8");
    const std::vector<Row<V>> rows = {
        {ValidationError::empty("host name"), "host name must not be empty",
         R"(Validation(Empty { field: "host name" }))",
         "Validation(\n    Empty {\n        field: \"host name\",\n    },\n)"},
        {ValidationError(ValidationError::Kind::InvalidPort), "SSH port must be greater than zero",
         "Validation(InvalidPort)", "Validation(\n    InvalidPort,\n)"},
        {WorkspaceError::unsupported_schema(3), "unsupported workspace schema 3", "Workspace(UnsupportedSchema(3))",
         "Workspace(\n    UnsupportedSchema(\n        3,\n    ),\n)"},
        {StorageError::not_found("host"), "host was not found", R"(Storage(NotFound { entity: "host" }))",
         "Storage(\n    NotFound {\n        entity: \"host\",\n    },\n)"},
        {StorageError(not_found_io()), "storage I/O failed: " + kNotFoundText, "Storage(Io(" + kNotFoundDebug + "))",
         "Storage(\n    Io(\n        Os {\n            code: 2,\n            message: \"No such file or directory\",\n"
         "        },\n    ),\n)",
         CauseIs::Io},
        {StorageError(ValidationError(ValidationError::Kind::InvalidTagName)),
         "stored domain data is invalid: tag name must contain 1 to 40 characters",
         "Storage(InvalidDomain(InvalidTagName))", "Storage(\n    InvalidDomain(\n        InvalidTagName,\n    ),\n)",
         CauseIs::Validation},
        {not_found_io(), kNotFoundText, "Io(" + kNotFoundDebug + ")",
         "Io(\n    Os {\n        code: 2,\n        message: \"No such file or directory\",\n    },\n)"},
        {K::SessionLogExportExists, "session log export destination already exists", "SessionLogExportExists"},
        {K::VaultNotFound, "vault was not found", "VaultNotFound"},
        {V::duplicate_vault("Team \"A\""), "a vault named Team \"A\" already exists", R"(DuplicateVault("Team \"A\""))",
         "DuplicateVault(\n    \"Team \\\"A\\\"\",\n)"},
        {K::LastVault, "the last vault cannot be removed", "LastVault"},
        {K::VaultMemberNotFound, "team vault member was not found", "VaultMemberNotFound"},
        {K::VaultMemberPermissionDenied, "only the active team vault owner can manage members",
         "VaultMemberPermissionDenied"},
        {V::duplicate_vault_member("a@example.com"), "team vault already contains member a@example.com",
         R"(DuplicateVaultMember("a@example.com"))", "DuplicateVaultMember(\n    \"a@example.com\",\n)"},
        {K::VaultOwnerMutationDenied, "the team vault owner cannot be removed or reassigned",
         "VaultOwnerMutationDenied"},
        {K::TeamVaultRequired, "this operation requires a team vault", "TeamVaultRequired"},
        {V::too_many_jump_hosts(9, 8), "jump chain has 9 hosts; the maximum is 8",
         "TooManyJumpHosts { found: 9, maximum: 8 }", "TooManyJumpHosts {\n    found: 9,\n    maximum: 8,\n}"},
        {K::SelfJumpHost, "host cannot use itself as a jump host", "SelfJumpHost"},
        {V::duplicate_jump_host("bastion\n1"), "jump host bastion\n1 appears more than once",
         R"(DuplicateJumpHost { host: "bastion\n1" })", "DuplicateJumpHost {\n    host: \"bastion\\n1\",\n}"},
        {V::cross_vault_jump_host("edge"), "jump host edge belongs to a different vault",
         R"(CrossVaultJumpHost { host: "edge" })", "CrossVaultJumpHost {\n    host: \"edge\",\n}"},
        {K::CrossVaultSnippetPackage, "snippet package belongs to a different vault", "CrossVaultSnippetPackage"},
        {V::duplicate_snippet_package("Ops"), "a snippet package named Ops already exists",
         R"(DuplicateSnippetPackage("Ops"))", "DuplicateSnippetPackage(\n    \"Ops\",\n)"},
        {V::duplicate_snippet("deploy"), "a snippet named deploy already exists", R"(DuplicateSnippet("deploy"))",
         "DuplicateSnippet(\n    \"deploy\",\n)"},
        {V::duplicate_identity(" key "), "an identity named  key  already exists", R"(DuplicateIdentity(" key "))",
         "DuplicateIdentity(\n    \" key \",\n)"},
        {K::CrossVaultIdentity, "identity belongs to a different vault", "CrossVaultIdentity"},
        {K::GroupNotFound, "group was not found", "GroupNotFound"},
        {K::CrossVaultGroup, "group belongs to a different vault", "CrossVaultGroup"},
        {K::GroupCycle, "group hierarchy contains a cycle", "GroupCycle"},
        {K::GroupDepthExceeded, "group hierarchy exceeds 16 levels", "GroupDepthExceeded"},
        {V::duplicate_group("Web"), "a group named Web already exists under the same parent",
         R"(DuplicateGroup("Web"))", "DuplicateGroup(\n    \"Web\",\n)"},
        {V::duplicate_tag("prod"), "a tag named prod already exists", R"(DuplicateTag("prod"))",
         "DuplicateTag(\n    \"prod\",\n)"},
        {V::unknown_tag("db"), "tag db is not registered in this vault", R"(UnknownTag("db"))",
         "UnknownTag(\n    \"db\",\n)"},
        {V::too_many_group_hosts(65, 64), "group contains 65 hosts; a workspace supports at most 64 tabs",
         "TooManyGroupHosts { found: 65, maximum: 64 }", "TooManyGroupHosts {\n    found: 65,\n    maximum: 64,\n}"},
        {K::EmptyHostWorkspace, "a multi-host workspace requires at least one host", "EmptyHostWorkspace"},
        {V::duplicate_workspace_host(host),
         "host 67e55044-10b1-426f-9247-bb680e5fe0c8 appears more than once in the multi-host workspace",
         "DuplicateWorkspaceHost { host: 67e55044-10b1-426f-9247-bb680e5fe0c8 }",
         "DuplicateWorkspaceHost {\n    host: 67e55044-10b1-426f-9247-bb680e5fe0c8,\n}"},
        {K::CrossVaultWorkspaceHosts, "all hosts in a multi-host workspace must belong to the same vault",
         "CrossVaultWorkspaceHosts"},
        {V::too_many_workspace_hosts(17, 16), "workspace selection contains 17 hosts; the maximum is 16",
         "TooManyWorkspaceHosts { found: 17, maximum: 16 }",
         "TooManyWorkspaceHosts {\n    found: 17,\n    maximum: 16,\n}"},
        {V::duplicate_host_review_required(1), "host creation requires explicit review of 1 possible duplicate(s)",
         "DuplicateHostReviewRequired { found: 1 }", "DuplicateHostReviewRequired {\n    found: 1,\n}"},
        {K::HostSearchTooLong, "host search must not exceed 256 characters", "HostSearchTooLong"},
    };
    check_rows(rows, V::kKindCount);
}

TEST(VaultErrorTest, WrappersAreTransparentAndConvertInResults) {
    // Every validation and workspace variant reads the same wrapped.
    for (std::size_t i = 0; i < ValidationError::kKindCount; ++i) {
        const ValidationError inner(static_cast<ValidationError::Kind>(i));
        const VaultError outer = inner;
        EXPECT_EQ(outer.message(), inner.message());
        EXPECT_EQ(outer.debug(), "Validation(" + inner.debug() + ")");
        EXPECT_FALSE(outer.cause().has_value());
    }
    for (std::size_t i = 0; i < WorkspaceError::kKindCount; ++i) {
        const WorkspaceError inner(static_cast<WorkspaceError::Kind>(i));
        EXPECT_EQ(VaultError(inner).message(), inner.message());
    }

    // The storage wrapper reports the storage error's own cause.
    const VaultError wrapped = StorageError(IoError::from_errno(EIO));
    const auto cause = wrapped.cause();
    ASSERT_TRUE(cause.has_value());
    EXPECT_EQ(std::get<const IoError*>(*cause)->code.value(), EIO);

    // A lower-layer failure converts on return, as operations rely on.
    const auto fails = []() -> std::expected<int, VaultError> {
        return std::unexpected(ValidationError::empty("group name"));
    };
    ASSERT_FALSE(fails().has_value());
    EXPECT_EQ(fails().error(), VaultError(ValidationError::empty("group name")));
    EXPECT_EQ(fails().error().kind(), VaultError::Kind::Validation);
}

}  // namespace
}  // namespace vorlinth_domain
