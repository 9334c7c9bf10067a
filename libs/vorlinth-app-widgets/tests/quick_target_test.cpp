/*
 * Runs typed connection targets through parse_quick_target and compares the whole result with the
 * expected host, user and port. A part that was not typed stays nullopt, while a malformed text
 * gives nullopt as a whole and no partial target.
 */
#include "vorlinth_app_widgets/quick_target.hpp"

#include <gtest/gtest.h>

namespace vorlinth_app_widgets {
namespace {

struct QuickTargetCase {
    const char* text;
    std::optional<QuickTarget> expected;
};

TEST(QuickTarget, ReadsTypedTargetsAndRefusesMalformedOnes) {
    // The first "@" ends the user, so "a@b@c" gives user a and host b@c. One colon starts a port,
    // while several without brackets belong to the host: "fe80::1:22" has no port, "[::1]:22" has.
    // The third literal is split before box because its b would be read as part of the hex escape.
    const QuickTargetCase cases[] = {
        {"admin@10.1.2.3:2222", QuickTarget{"10.1.2.3", "admin", 2222}},
        {"  example.org \t", QuickTarget{"example.org", std::nullopt, std::nullopt}},
        {"\xe3\x80\x80" "box:+22\xc2\xa0", QuickTarget{"box", std::nullopt, 22}},
        {"a@b@c", QuickTarget{"b@c", "a", std::nullopt}},
        {"fe80::1", QuickTarget{"fe80::1", std::nullopt, std::nullopt}},
        {"root@fe80::1:22", QuickTarget{"fe80::1:22", "root", std::nullopt}},
        {"host:65535", QuickTarget{"host", std::nullopt, 65535}},
        {"user@[::1]:22", QuickTarget{"::1", "user", 22}},
        {"[fe80::1%eth0]", QuickTarget{"fe80::1%eth0", std::nullopt, std::nullopt}},
        {"[10.0.0.5]:+2222", QuickTarget{"10.0.0.5", std::nullopt, 2222}},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"@x", std::nullopt},
        {"x@", std::nullopt},
        {"x@:22", std::nullopt},
        {":22", std::nullopt},
        {"my host", std::nullopt},
        {"my\xe3\x80\x80host", std::nullopt},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:+", std::nullopt},
        {"host:-", std::nullopt},
        {"host:-22", std::nullopt},
        {"host:22a", std::nullopt},
        {"host:99999999999999999999", std::nullopt},
        {"[]:22", std::nullopt},
        {"[::1", std::nullopt},
        {"[::1]22", std::nullopt},
        {"[::1]:", std::nullopt},
        {"[::1]:0", std::nullopt},
        {"root@[::1]:22:23", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_quick_target(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace vorlinth_app_widgets
