/*
 * Pins down how a StorageError is shown and compared. The first test hands sample errors to shared
 * helpers along with the exact strings expected for them, so a change of wording or layout has to
 * be made here too. The second test looks at the structure behind the text: which error is
 * reported as the cause, and when two values are equal.
 */
#include "vorlinth_storage/storage_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "test_support/error_texts.hpp"

namespace vorlinth_storage {
namespace {

TEST(StorageErrorTest, EveryCaseHasATextAndNestedErrorsShowTheirOwnForms) {
    using S = StorageError;
    // Errors of the lower layers convert to StorageError without naming a case, while the others
    // come from its factories. The 10 equals the number of samples listed, so the two change
    // together.
    test_support::expect_every_case_has_a_text<S>(
        {S::data_directory_unavailable(), IoError::from_errno(ENOENT), JsonError{"x", 1, 1},
         WorkspaceError::unsupported_schema(3), ValidationError(ValidationError::Kind::InvalidPort),
         S::unsupported_schema(26, 25), S::file_too_large("vault", 2, 1), S::not_found("host"), S::in_use("identity"),
         S::locked()},
        10);

    // Each row gives the value, its message and its one-line debug form; some add the indented
    // multi-line form, where nesting shows.
    test_support::expect_error_texts<S>({
        {IoError::from_errno(ENOENT), "storage I/O failed: No such file or directory (os error 2)",
         R"(Io(Os { code: 2, message: "No such file or directory" }))",
         "Io(\n    Os {\n        code: 2,\n        message: \"No such file or directory\",\n    },\n)"},
        {JsonError{"missing field `name`", 3, 7}, "stored data is invalid: missing field `name` at line 3 column 7",
         R"(InvalidData(JsonError { description: "missing field `name`", line: 3, column: 7 }))"},
        {WorkspaceError::unsupported_schema(3), "stored workspace is invalid: unsupported workspace schema 3",
         "InvalidWorkspace(UnsupportedSchema(3))", "InvalidWorkspace(\n    UnsupportedSchema(\n        3,\n    ),\n)"},
        {S::unsupported_schema(26, 25), "unsupported storage schema 26; this build supports 25",
         "UnsupportedSchema { found: 26, supported: 25 }",
         "UnsupportedSchema {\n    found: 26,\n    supported: 25,\n}"},
        // The fields in the order entity, found, maximum.
        {S::file_too_large("vault", 1073741825, 1073741824),
         "vault file is 1073741825 bytes; the safety limit is 1073741824 bytes",
         R"(FileTooLarge { entity: "vault", found: 1073741825, maximum: 1073741824 })"},
        {S::not_found("host"), "host was not found", R"(NotFound { entity: "host" })",
         "NotFound {\n    entity: \"host\",\n}"},
        {S::locked(), "the vault is being changed by another program; try again", "Locked"},
        {S::read_only("/data/vault.json"),
         "not saved, since the data file is read-only: /data/vault.json; nothing was written (make it writable to "
         "save changes)",
         "ReadOnly"},
    });
}

TEST(StorageErrorTest, TheWrappersReportTheHeldErrorAsCauseAndTheOthersNone) {
    // Named rather than a temporary, because the cause is a pointer into this object and is
    // compared by address below.
    const StorageError io = IoError::from_errno(EACCES);
    ASSERT_TRUE(io.cause().has_value());
    EXPECT_EQ(std::get<const IoError*>(*io.cause()), &std::get<StorageError::Io>(io.value()).error);
    EXPECT_EQ(io.kind(), StorageError::Kind::Io);

    // The temporaries live until the end of the full expression, and only the pointer's type is
    // checked, so no cause is used after its error is gone.
    EXPECT_TRUE(std::holds_alternative<const JsonError*>(*StorageError(JsonError{"x", 1, 1}).cause()));
    EXPECT_TRUE(
        std::holds_alternative<const WorkspaceError*>(*StorageError(WorkspaceError::unsupported_schema(3)).cause()));
    EXPECT_TRUE(std::holds_alternative<const ValidationError*>(
        *StorageError(ValidationError(ValidationError::Kind::InvalidPort)).cause()));
    EXPECT_FALSE(StorageError::not_found("host").cause().has_value());
    EXPECT_FALSE(StorageError::locked().cause().has_value());

    EXPECT_EQ(StorageError::not_found("host"), StorageError::not_found("host"));
    // Same kind, different entity: equality must look at the fields too.
    EXPECT_FALSE(StorageError::not_found("host") == StorageError::not_found("group"));
}

}  // namespace
}  // namespace vorlinth_storage
