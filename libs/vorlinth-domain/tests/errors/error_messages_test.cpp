/*
 * Pins the texts of `IoError` and `WorkspaceError`: the message for people, the one-line debug
 * form and the alternate form over several lines. The expected system texts and error numbers are
 * those of Linux.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "test_support/error_texts.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/workspace_error.hpp"

namespace vorlinth_domain {
namespace {

IoError not_found_io() {
    return IoError::from_errno(ENOENT);
}
// ENOENT is 2 on Linux; the message carries the number in brackets, while the debug form has it as
// a field.
const std::string kNotFoundText = "No such file or directory (os error 2)";
const std::string kNotFoundDebug = R"(Os { code: 2, message: "No such file or directory" })";

TEST(IoErrorTest, OsAndDescribedErrors) {
    const IoError os = not_found_io();
    EXPECT_TRUE(os.is_not_found());
    EXPECT_EQ(os.message(), kNotFoundText);
    EXPECT_EQ(os.debug(), kNotFoundDebug);
    EXPECT_EQ(os.debug(true), "Os {\n    code: 2,\n    message: \"No such file or directory\",\n}");

    // A described error keeps its own text and adds no number to the message. Its debug form shows
    // code 17, the EEXIST behind `file_exists`.
    const IoError described = IoError::custom(std::errc::file_exists, "too many temporary files exist");
    EXPECT_FALSE(described.is_not_found());
    EXPECT_FALSE(IoError::from_errno(EACCES).is_not_found());
    EXPECT_EQ(described.message(), "too many temporary files exist");
    EXPECT_EQ(described.debug(), R"(Custom { code: 17, error: "too many temporary files exist" })");
}

TEST(WorkspaceErrorTest, EveryCaseHasATextAndTheDataCasesShowTheirVersion) {
    using W = WorkspaceError;
    using K = W::Kind;
    std::vector<W> one_of_each;
    // Casting 0 up to `kKindCount` - 1 reaches every kind only while the enum values run from zero
    // without gaps.
    for (std::size_t i = 0; i < W::kKindCount; ++i)
        one_of_each.emplace_back(static_cast<K>(i));
    test_support::expect_every_case_has_a_text(one_of_each, W::kKindCount);

    // Each row holds an error, its message and its debug form; rows whose error carries a version
    // add the alternate form. 4294967295 is the largest 32-bit value, so a signed conversion would
    // show.
    test_support::expect_error_texts<W>({
        {W::unsupported_schema(4294967295u), "unsupported workspace schema 4294967295", "UnsupportedSchema(4294967295)",
         "UnsupportedSchema(\n    4294967295,\n)"},
        {W::unsupported_store_schema(7), "unsupported workspace store schema 7", "UnsupportedStoreSchema(7)",
         "UnsupportedStoreSchema(\n    7,\n)"},
        // Texts built from the limits, not from literals.
        {K::TooManyTabs, "workspace contains more than 64 tabs", "TooManyTabs"},
        {K::InvalidRatio, "workspace split ratio must be between 0.2 and 0.8", "InvalidRatio"},
        {K::InvalidStartupCommand,
         "workspace startup command is empty, contains unsafe controls, or exceeds 16384 bytes",
         "InvalidStartupCommand"},
    });
}

}  // namespace
}  // namespace vorlinth_domain
