/*
 * Pins the message and debug texts of VaultError and the way errors of the lower layers pass
 * through it. The first test builds a value for each kind, then compares chosen values with
 * literal strings. The second compares wrapped errors with the errors they hold, follows a cause
 * down to its errno and lets a lower error convert on return. Both walk kinds by index up to a
 * kKindCount, which relies on the kinds being numbered without gaps.
 */
#include "vorlinth_vault_service/vault_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <expected>
#include <string>
#include <vector>

#include "test_support/error_texts.hpp"

namespace vorlinth_vault_service {
namespace {

TEST(VaultErrorTest, EveryCaseHasATextAndTheDataCasesShowTheirData) {
    using V = VaultError;
    using K = V::Kind;
    // The kinds that wrap another error are built from a held error, not from a bare kind.
    std::vector<V> one_of_each = {ValidationError(ValidationError::Kind::InvalidPort),
                                  WorkspaceError::unsupported_schema(3), StorageError::locked(),
                                  IoError::from_errno(ENOENT)};
    // Starts right after Io, so a wrapping kind has to stand before it in the enum; a plain kind
    // added after Io is picked up without an edit here.
    for (std::size_t i = static_cast<std::size_t>(K::Io) + 1; i < V::kKindCount; ++i) {
        one_of_each.emplace_back(static_cast<K>(i));
    }
    test_support::expect_every_case_has_a_text(one_of_each, V::kKindCount);

    // Parsed from upper case, so the lower-case id expected below shows that the text is formatted
    // from the value and not echoed from the input.
    const Uuid host = *Uuid::parse("67E55044-10B1-426F-9247-BB680E5FE0C8");
    // Each row gives the error, its message, its one-line debug form and, where listed, the debug
    // form spread over indented lines with trailing commas.
    test_support::expect_error_texts<V>({
        {ValidationError::empty("host name"), "host name must not be empty",
         R"(Validation(Empty { field: "host name" }))",
         "Validation(\n    Empty {\n        field: \"host name\",\n    },\n)"},
        {WorkspaceError::unsupported_schema(3), "unsupported workspace schema 3", "Workspace(UnsupportedSchema(3))"},
        {StorageError::not_found("host"), "host was not found", R"(Storage(NotFound { entity: "host" }))",
         "Storage(\n    NotFound {\n        entity: \"host\",\n    },\n)"},
        {IoError::from_errno(ENOENT), "No such file or directory (os error 2)",
         R"(Io(Os { code: 2, message: "No such file or directory" }))"},
        {K::LastVault, "the last vault cannot be removed", "LastVault"},
        // Names are quoted with escapes in the debug form and shown as they are in the text.
        {V::duplicate_vault("Team \"A\""), "a vault named Team \"A\" already exists", R"(DuplicateVault("Team \"A\""))",
         "DuplicateVault(\n    \"Team \\\"A\\\"\",\n)"},
        {V::duplicate_jump_host("bastion\n1"), "jump host bastion\n1 appears more than once",
         R"(DuplicateJumpHost { host: "bastion\n1" })", "DuplicateJumpHost {\n    host: \"bastion\\n1\",\n}"},
        {V::too_many_jump_hosts(9, 8), "jump chain has 9 hosts; the maximum is 8",
         "TooManyJumpHosts { found: 9, maximum: 8 }", "TooManyJumpHosts {\n    found: 9,\n    maximum: 8,\n}"},
        {K::GroupDepthExceeded, "group hierarchy exceeds 16 levels", "GroupDepthExceeded"},
        // Host ids unquoted, hyphenated, lower case.
        {V::duplicate_workspace_host(host),
         "host 67e55044-10b1-426f-9247-bb680e5fe0c8 appears more than once in the multi-host workspace",
         "DuplicateWorkspaceHost { host: 67e55044-10b1-426f-9247-bb680e5fe0c8 }"},
        {V::duplicate_host_review_required(1), "host creation requires explicit review of 1 possible duplicate(s)",
         "DuplicateHostReviewRequired { found: 1 }", "DuplicateHostReviewRequired {\n    found: 1,\n}"},
        {K::HostSearchTooLong, "host search must not exceed 256 characters", "HostSearchTooLong"},
    });
}

TEST(VaultErrorTest, WrappersAreTransparentAndConvertInResults) {
    // Every validation and workspace variant reads the same wrapped.
    for (std::size_t i = 0; i < ValidationError::kKindCount; ++i) {
        // Built from the kind alone; the expectations compare with this inner error, so no text is
        // repeated here.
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

    // The storage and I/O wrappers report the held error's own cause.
    const VaultError wrapped = StorageError(IoError::from_errno(EIO));
    // Asserted first because the next line dereferences the optional. The StorageError sits
    // between the two, yet the cause is the IoError with EIO, not the StorageError.
    ASSERT_TRUE(wrapped.cause().has_value());
    EXPECT_EQ(std::get<const IoError*>(*wrapped.cause())->code.value(), EIO);
    // An I/O error held directly is what the outer error already reads as, so it does not count as
    // its own cause.
    EXPECT_FALSE(VaultError(IoError::from_errno(ENOENT)).cause().has_value());
    EXPECT_FALSE(VaultError(StorageError::not_found("host")).cause().has_value());
    EXPECT_FALSE(VaultError(VaultError::Kind::LastVault).cause().has_value());

    // A lower-layer failure converts on return, as operations rely on.
    const auto fails = []() -> std::expected<int, VaultError> {
        // Compiles only while a ValidationError converts implicitly to VaultError; an explicit
        // constructor would break this plain return.
        return std::unexpected(ValidationError::empty("group name"));
    };
    ASSERT_FALSE(fails().has_value());
    EXPECT_EQ(fails().error(), VaultError(ValidationError::empty("group name")));
    EXPECT_EQ(fails().error().kind(), VaultError::Kind::Validation);
}

}  // namespace
}  // namespace vorlinth_vault_service
