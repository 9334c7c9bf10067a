/*
 * Runs host addresses and user names through check_host_address and check_host_username and
 * compares the outcome with what is expected. The first test is driven by a table of AddressRow,
 * where a row without an error kind must pass and the others must fail with that kind and port
 * text. The second test pins the exact wording of the errors, and the third covers user names,
 * which follow far looser rules than addresses. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorlinth_domain/field_rules.hpp"

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;

// What a host address as typed comes to: accepted, or the error's kind (with
// the port a glued-on one carries).
struct AddressRow {
    std::string address;
    // No value means the address must be accepted.
    std::optional<Kind> refused;
    // Compared with the error's name() for each refused row, so the empty default also demands
    // that errors of the other kinds carry no such text.
    std::string port = {};
};

TEST(HostAddressRuleTest, NamesAndAddressesAConnectionCanUsePassAndTheRestSayWhyNot) {
    const std::vector<AddressRow> rows{
        // Names as people and ssh configurations write them.
        {"web-01.example.com", std::nullopt},
        {"  db.internal\t", std::nullopt},
        {"build_agent_3", std::nullopt},
        {"localhost", std::nullopt},
        {"example.com.", std::nullopt},
        {"xn--bcher-kva.example", std::nullopt},
        {"bücher.example", std::nullopt},
        {"%h.internal", std::nullopt},
        {"1.2.3", std::nullopt},
        {"10.0.0.255", std::nullopt},
        {"010.001.000.001", std::nullopt},
        {"2001.db8.example", std::nullopt},
        // IPv6, bare and in brackets, with a zone and an IPv4 tail.
        {"::1", std::nullopt},
        {"::", std::nullopt},
        {"2001:db8::8a2e:370:7334", std::nullopt},
        {"2001:0db8:0000:0000:0000:ff00:0042:8329", std::nullopt},
        {"fe80::1%eth0", std::nullopt},
        {"::ffff:192.0.2.1", std::nullopt},
        {"[::1]", std::nullopt},
        {"[fe80::1%enp0s3]", std::nullopt},
        // White space and control characters inside.
        {"web server", Kind::UnsafeHostText},
        {"web\nrm -rf", Kind::UnsafeHostText},
        {"a\x1b[2Jb", Kind::UnsafeHostText},
        {"web\u00a0one", Kind::UnsafeHostText},
        // A port glued on.
        {"host:22", Kind::AddressWithPort, "22"},
        {"10.0.0.1:2222", Kind::AddressWithPort, "2222"},
        {"[::1]:22", Kind::AddressWithPort, "22"},
        // Never a name nor an address.
        {"web;reboot", Kind::InvalidHostAddress},
        {"999.1.1.1", Kind::InvalidHostAddress},
        {"1.2.3.256", Kind::InvalidHostAddress},
        {"root@web", Kind::InvalidHostAddress},
        {"web/path", Kind::InvalidHostAddress},
        {"$(id)", Kind::InvalidHostAddress},
        {"host:ssh", Kind::InvalidHostAddress},
        {"host:", Kind::InvalidHostAddress},
        {":22", Kind::InvalidHostAddress},
        {"1:2:3", Kind::InvalidHostAddress},
        {"2001:db8::1::2", Kind::InvalidHostAddress},
        {"1:2:3:4:5:6:7:8:9", Kind::InvalidHostAddress},
        {"12345::1", Kind::InvalidHostAddress},
        {"fe80::1%", Kind::InvalidHostAddress},
        {"[::1", Kind::InvalidHostAddress},
        {"[web]", Kind::InvalidHostAddress},
        {"[::1]x", Kind::InvalidHostAddress},
        {"we[b]", Kind::InvalidHostAddress},
        {std::string(256, 'a'), Kind::InvalidHostAddress},
        {" \t", Kind::Empty},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        const auto checked = check_host_address(row.address);
        if (!row.refused) {
            EXPECT_TRUE(checked.has_value()) << checked.error().message();
            // An accepted row has no error to read, so the checks below must be skipped.
            continue;
        }
        // Must be an ASSERT, because the lines below read the error; a wrongly accepted address
        // therefore ends the whole test.
        ASSERT_FALSE(checked.has_value());
        EXPECT_EQ(checked.error().kind(), *row.refused) << checked.error().message();
        EXPECT_EQ(checked.error().name(), row.port);
        // Leaves the field check to the Empty and UnsafeHostText rows.
        if (*row.refused != Kind::InvalidHostAddress && *row.refused != Kind::AddressWithPort) {
            EXPECT_EQ(checked.error().field(), "host address");
        }
    }
}

TEST(HostAddressRuleTest, TheErrorsSayTheFieldAndHowToMendIt) {
    EXPECT_EQ(check_host_address("web server").error().message(),
              "host address must not contain white space or control characters");
    EXPECT_EQ(check_host_address("web:22").error().message(),
              "host address must not end in a port (\":22\"); give the port on its own");
    EXPECT_EQ(check_host_address("999.1.1.1").error().message(),
              "host address is neither a host name nor an IPv4 or IPv6 address");
    // The same sentence as for "web server" with another subject, which shows that the field name
    // is filled in from the error.
    EXPECT_EQ(check_host_username("deploy user").error().message(),
              "username must not contain white space or control characters");
    EXPECT_EQ(check_host_address("web:22").error().debug(), R"(AddressWithPort("22"))");
}

TEST(HostAddressRuleTest, UserNamesRefuseOnlyWhiteSpaceAndControlsInside) {
    // The outer spaces of " root " do no harm, and "DOMAIN\\admin" holds a single backslash at run
    // time.
    for (const char* accepted : {"deploy", " root ", "user@example.com", "DOMAIN\\admin", "jörg", "a-b_c.d"})
        EXPECT_TRUE(check_host_username(accepted).has_value()) << accepted;
    for (const char* refused : {"deploy user", "root\nx", "a\tb", "x\x7fy"}) {
        const auto checked = check_host_username(refused);
        ASSERT_FALSE(checked.has_value()) << refused;
        EXPECT_EQ(checked.error(), ValidationError::unsafe_host_text("username")) << refused;
    }
    // Blank text counts as empty, not as text with white space inside.
    EXPECT_EQ(check_host_username("  ").error(), ValidationError::empty("username"));
}

}  // namespace
}  // namespace vorlinth_domain
