/*
 * Exercises the validators for environment lists, proxy configurations and vault issuers, which
 * judge a finished value and report an error but do not tidy the value up. Most cases sit in
 * tables that place a value at a limit next to one just past it. The proxy and issuer tests start
 * from a good value and change a copy or a fresh one for each case, so a refusal can be traced to
 * that change. Cases with two faults show which check comes first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation/validation_test_support.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/records.hpp"

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;
using testing_support::error_of;
using testing_support::repeat;

using Env = std::vector<EnvironmentVariable>;

// Makes the names V0, V1 and so on, all different and valid, so that the number of entries is the
// only thing that can be refused.
std::vector<EnvironmentVariable> numbered(std::size_t count) {
    Env env;
    for (std::size_t i = 0; i < count; ++i)
        env.push_back({"V" + std::to_string(i), "x"});
    return env;
}

TEST(ValidateEnvironmentTest, EntriesAndRepeats) {
    struct Case {
        std::string what;
        Env env;
        std::optional<ValidationError> error;
    };
    // A fault in one entry gives InvalidEnvironmentVariable; a fault of the list as a whole, such
    // as a repeated name or too many entries, gives InvalidEnvironmentProfile. Names that differ
    // only in case count as repeats. Values may be empty or hold spaces, but not control
    // characters.
    const std::vector<Case> cases = {
        {"empty list", {}, std::nullopt},
        {"plain", {{"LANG", "C.UTF-8"}, {"_private", ""}, {"a1", "x y"}}, std::nullopt},
        {"64-byte name", {{repeat("N", 64), "v"}}, std::nullopt},
        {"65-byte name", {{repeat("N", 65), "v"}}, Kind::InvalidEnvironmentVariable},
        {"4096-byte value", {{"V", repeat("v", 4096)}}, std::nullopt},
        {"4097-byte value", {{"V", repeat("v", 4097)}}, Kind::InvalidEnvironmentVariable},
        {"empty name", {{"", "v"}}, Kind::InvalidEnvironmentVariable},
        {"name with a digit first", {{"1PATH", "v"}}, Kind::InvalidEnvironmentVariable},
        {"name with a hyphen", {{"MY-VAR", "v"}}, Kind::InvalidEnvironmentVariable},
        {"name not trimmed", {{" PATH", "v"}}, Kind::InvalidEnvironmentVariable},
        {"value with a tab", {{"V", "a\tb"}}, Kind::InvalidEnvironmentVariable},
        {"value with a C1 control", {{"V", "a\u0085b"}}, Kind::InvalidEnvironmentVariable},
        {"names differing in case", {{"Path", "a"}, {"PATH", "b"}}, Kind::InvalidEnvironmentProfile},
        {"64 entries", numbered(64), std::nullopt},
        {"65 entries", numbered(65), Kind::InvalidEnvironmentProfile},
        // Each entry is checked before it is compared with the ones before it.
        {"bad entry repeating a name", {{"A", "x"}, {"a", "\n"}}, Kind::InvalidEnvironmentVariable},
        {"repeat before a bad entry", {{"A", "x"}, {"a", "y"}, {"9", "z"}}, Kind::InvalidEnvironmentProfile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides are optional, so a row without an error passes only if the list was accepted.
        EXPECT_EQ(error_of(validate_environment(c.env)), c.error);
    }
    // More than 64 entries fail whatever they hold.
    EXPECT_EQ(error_of(validate_environment(Env(65, {"", "\t"}))), ValidationError(Kind::InvalidEnvironmentProfile));
}

TEST(ValidateProxyConfigTest, ChecksWithoutReplacing) {
    // Has spaces around both texts on purpose: they pass the check, and the address must still
    // have them afterwards.
    ProxyConfig proxy{ProxyKind::Socks5, "  proxy.lan ", 1080, " bob "};
    EXPECT_TRUE(validate_proxy_config(proxy).has_value());
    EXPECT_EQ(proxy.address, "  proxy.lan ");

    // Works on a copy, so no change carries over into the next case.
    auto with = [&](auto change) {
        ProxyConfig copy = proxy;
        change(copy);
        return error_of(validate_proxy_config(copy));
    };
    // The comma makes both changes in one statement; the port is reported although the address is
    // empty too.
    EXPECT_EQ(with([](ProxyConfig& p) { p.port = 0, p.address = ""; }), ValidationError(Kind::InvalidPort));
    EXPECT_EQ(with([](ProxyConfig& p) { p.username = "\u3000", p.address = ""; }),
              ValidationError::empty("proxy username"));
    EXPECT_EQ(with([](ProxyConfig& p) { p.address = " "; }), ValidationError::empty("proxy address"));
    // Having no user name is valid, whereas the blank one above is refused.
    EXPECT_EQ(with([](ProxyConfig& p) { p.username.reset(); }), std::nullopt);
}

// Passes every issuer check unchanged, as the first row below confirms, so a refused row fails
// because of its own change.
VaultIssuer good_issuer() {
    return VaultIssuer{Uuid::new_v4(), "https://vault.example.com:8200", "ssh-client-signer", "ops_role", "30m",
                       std::nullopt};
}

TEST(ValidateVaultIssuerTest, AddressMountRoleAndTtl) {
    struct Case {
        std::string what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(VaultIssuer&);
        bool valid;
    };
    const std::vector<Case> cases = {
        {"as given", [](VaultIssuer&) {}, true},
        {"shortest https address", [](VaultIssuer& i) { i.address = "https://"; }, true},
        {"http", [](VaultIssuer& i) { i.address = "http://vault"; }, false},
        {"upper-case scheme", [](VaultIssuer& i) { i.address = "HTTPS://vault"; }, false},
        {"512-byte address", [](VaultIssuer& i) { i.address = "https://" + repeat("a", 504); }, true},
        {"513-byte address", [](VaultIssuer& i) { i.address = "https://" + repeat("a", 505); }, false},
        {"space in address", [](VaultIssuer& i) { i.address = "https://vault .lan"; }, false},
        {"no-break space in address", [](VaultIssuer& i) { i.address = "https://vault\u00A0lan"; }, false},
        {"address not trimmed", [](VaultIssuer& i) { i.address = "https://vault "; }, false},
        {"nested mount", [](VaultIssuer& i) { i.mount = "team/ssh.v2"; }, true},
        {"empty mount", [](VaultIssuer& i) { i.mount = ""; }, false},
        {"mount with ..", [](VaultIssuer& i) { i.mount = "ssh/../kv"; }, false},
        {"mount with leading /", [](VaultIssuer& i) { i.mount = "/ssh"; }, false},
        {"mount of 129 bytes", [](VaultIssuer& i) { i.mount = repeat("m", 129); }, false},
        {"mount of 128 bytes", [](VaultIssuer& i) { i.mount = repeat("m", 128); }, true},
        {"mount with a space", [](VaultIssuer& i) { i.mount = "ssh signer"; }, false},
        {"role with /", [](VaultIssuer& i) { i.role = "ops/admin"; }, false},
        {"role with ..", [](VaultIssuer& i) { i.role = "ops..admin"; }, false},
        {"empty role", [](VaultIssuer& i) { i.role = ""; }, false},
        {"empty ttl", [](VaultIssuer& i) { i.ttl = ""; }, true},
        {"16-byte ttl", [](VaultIssuer& i) { i.ttl = repeat("9", 16); }, true},
        {"17-byte ttl", [](VaultIssuer& i) { i.ttl = repeat("9", 17); }, false},
        {"ttl with a space", [](VaultIssuer& i) { i.ttl = "30 m"; }, false},
        {"ca file not looked at", [](VaultIssuer& i) { i.ca_file = " \t"; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so an earlier change cannot affect a later one.
        VaultIssuer issuer = good_issuer();
        c.change(issuer);
        const auto result = validate_vault_issuer(issuer);
        if (c.valid) {
            EXPECT_TRUE(result.has_value());
        } else {
            // The address, mount, role and ttl all share this one kind, so the trace is what tells
            // which row failed.
            EXPECT_EQ(error_of(result), ValidationError(Kind::InvalidIdentityProfile));
        }
    }
}

}  // namespace
}  // namespace vorlinth_domain
