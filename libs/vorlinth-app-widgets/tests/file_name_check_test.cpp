/*
 * Runs validate_file_name over a table of names, once with the remote rules and once with the
 * stricter local ones. The function returns an error or nothing, so the checks compare has_value()
 * with the negated expectation.
 */
#include "vorlinth_app_widgets/file_name_check.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlinth_app_widgets {
namespace {

struct FileNameCase {
    std::string name;
    bool remote_ok;
    bool local_ok;
};

TEST(FileNameCheck, RemoteAndLocalRules) {
    using namespace std::string_literals;
    // Outer whitespace is trimmed before judging, so " .. " fails like "..". Device names ignore
    // case and count up to the first dot: "Nul.tar.gz" fails locally, ".con" passes. The s suffix
    // keeps the zero byte inside "a\0b", where a plain literal would end at it.
    const FileNameCase cases[] = {
        {"  report.txt  ", true, true},
        {"\xe3\x80\x80report.txt\t", true, true},
        {"보고서 2026.txt", true, true},
        {"", false, false},
        {"   ", false, false},
        {".", false, false},
        {"..", false, false},
        {" .. ", false, false},
        {"a/b", false, false},
        {"a\0b"s, false, false},
        {"a:b", true, false},
        {"what?", true, false},
        {"x|y", true, false},
        {"a*b", true, false},
        {"a\\b", true, false},
        {"say \"hi\"", true, false},
        {"<x>", true, false},
        {"ends.", true, false},
        {"con", true, false},
        {"con.txt", true, false},
        {"Nul.tar.gz", true, false},
        {"LPT9", true, false},
        {"com\u00b9", true, false},
        {"aux.", true, false},
        {"COM0", true, true},
        {"COM10", true, true},
        {"CONSOLE", true, true},
        {"lpt", true, true},
        {".con", true, true},
        {"tab\there", true, false},
        {"del\x7f", true, false},
        {"c1\u0085x", true, false},
    };
    for (const FileNameCase& c : cases) {
        EXPECT_EQ(validate_file_name(c.name, false).has_value(), !c.remote_ok) << "remote: \"" << c.name << '"';
        EXPECT_EQ(validate_file_name(c.name, true).has_value(), !c.local_ok) << "local: \"" << c.name << '"';
    }
    // The table only tells accepted from refused; these two pin the error itself, one for each
    // rule set.
    EXPECT_EQ(validate_file_name("a/b", false), kInvalidFileName);
    EXPECT_EQ(validate_file_name("con", true), kInvalidFileName);
}

}  // namespace
}  // namespace vorlinth_app_widgets
