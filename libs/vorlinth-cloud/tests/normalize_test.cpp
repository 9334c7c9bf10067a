/*
 * Checks the rules for a cloud connection's settings: the defaults of a new one, the text forms of
 * its enums, the tidying done by normalize_connection, and the account name under which its secret
 * is filed. Most tidying tests start from a default connection, spoil one field and compare the
 * tidied copy with the stored form. Name lists are tested both through a connection and directly
 * through normalize_name_list.
 */
#include <gtest/gtest.h>

#include "vorlinth_cloud/connection.hpp"

namespace {

using namespace vorlinth_cloud;

TEST(CloudConnectionDefaults, ANewConnectionHasTheTableDefaultsAndAFreshId) {
    const Connection a = Connection::create_default();
    const Connection b = Connection::create_default();
    // Ids must differ between connections, since hosts and secrets are tied to them.
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.id.version(), 4u);
    EXPECT_EQ(a.name, "");
    EXPECT_EQ(a.provider, CloudProvider::Aws);
    EXPECT_EQ(a.credential, Credential{Credential::Profile{"default"}});
    EXPECT_TRUE(a.regions.empty());
    EXPECT_FALSE(a.all_regions);
    EXPECT_EQ(a.address, AddressPreference::PublicFirst);
    EXPECT_EQ(a.username, "ec2-user");
    EXPECT_EQ(a.port, 22);
    EXPECT_TRUE(a.tag_keys.empty());
    EXPECT_FALSE(a.group_id);
    EXPECT_EQ(a.subscription, "");
    EXPECT_FALSE(a.last_sync_ms);
    EXPECT_FALSE(a.last_error);
}

TEST(CloudConnectionDefaults, ProviderTextsAndNames) {
    struct Case {
        CloudProvider provider;
        std::string_view json, display, user;
    };
    for (const Case& c : {Case{CloudProvider::Aws, "aws", "AWS", "ec2-user"},
                          Case{CloudProvider::DigitalOcean, "digitalocean", "DigitalOcean", "root"},
                          Case{CloudProvider::Azure, "azure", "Azure", "azureuser"}}) {
        EXPECT_EQ(provider_json_text(c.provider), c.json);
        EXPECT_EQ(provider_from_json_text(c.json), c.provider);
        EXPECT_EQ(provider_display_name(c.provider), c.display);
        EXPECT_EQ(provider_default_username(c.provider), c.user);
    }
    // Parsing is exact about letter case: "aws" is accepted, while the display form "AWS" gives no
    // value.
    EXPECT_FALSE(provider_from_json_text("AWS"));
    EXPECT_EQ(address_from_json_text("private_first"), AddressPreference::PrivateFirst);
    EXPECT_FALSE(address_from_json_text("Public_first"));
}

// normalize_connection edits in place. Taking the connection by value leaves the caller's copy
// untidied, so one connection can serve several checks.
Connection tidied(Connection c) {
    normalize_connection(c);
    return c;
}

// Only provider and credential are replaced. The user name stays the AWS default "ec2-user"
// whatever the provider, so a test of user name defaults has to blank it first.
Connection with_provider(CloudProvider provider, Credential credential) {
    Connection c = Connection::create_default();
    c.provider = provider;
    c.credential = std::move(credential);
    return c;
}

TEST(CloudConnectionTidying, NameIsTrimmedCutToAHundredCharactersOrTheProvidersName) {
    Connection c = Connection::create_default();
    // Trimming comes before cutting: cutting first would count the three spaces and leave 97
    // characters.
    c.name = "   " + std::string(150, 'n');
    EXPECT_EQ(tidied(c).name, std::string(100, 'n'));
    std::string wide;
    for (int i = 0; i < 120; ++i)
        wide += "ü";
    // The limit counts characters: "ü" takes two bytes in UTF-8, so 100 of them are the 200 bytes
    // expected below. The ideographic and no-break spaces at the ends show that trimming covers
    // Unicode blanks as well.
    c.name = "\u3000" + wide + "\u00a0";
    EXPECT_EQ(tidied(c).name, wide.substr(0, 200));
    c.name = " \t\u2003 ";
    c.provider = CloudProvider::Azure;
    c.credential = Credential{Credential::AzureCli{}};
    EXPECT_EQ(tidied(c).name, "Azure");
    c.provider = CloudProvider::DigitalOcean;
    EXPECT_EQ(tidied(c).name, "DigitalOcean");
}

TEST(CloudConnectionTidying, PortZeroBecomesTwentyTwoAndBlankUserNamesTheProvidersDefault) {
    Connection c = Connection::create_default();
    c.port = 0;
    EXPECT_EQ(tidied(c).port, 22);
    // Both ends of the valid range are included, as only zero is replaced.
    for (std::uint16_t port : {1, 2222, 65535}) {
        c.port = port;
        EXPECT_EQ(tidied(c).port, port);
    }
    c.username = "  admin ";
    EXPECT_EQ(tidied(c).username, "admin");
    struct Case {
        CloudProvider provider;
        std::string_view user;
    };
    for (const Case& p : {Case{CloudProvider::Aws, "ec2-user"}, Case{CloudProvider::DigitalOcean, "root"},
                          Case{CloudProvider::Azure, "azureuser"}}) {
        // One Token credential serves all three providers; the user name default follows the
        // provider, not the credential.
        Connection blank = with_provider(p.provider, Credential{Credential::Token{}});
        blank.username = "   ";
        EXPECT_EQ(tidied(blank).username, p.user);
    }
}

TEST(CloudConnectionTidying, EachProviderKeepsOnlyItsOwnCredentialKinds) {
    const Credential profile{Credential::Profile{"work"}};
    const Credential keys{Credential::Keys{" AKID "}};
    const Credential token{Credential::Token{}};
    const Credential cli{Credential::AzureCli{}};
    const Credential principal{Credential::ServicePrincipal{" tenant ", " client "}};
    struct Case {
        CloudProvider provider;
        Credential given;
        Credential stored;
    };
    // A kind the provider does not support is replaced by that provider's fallback: the default
    // profile for AWS, a token for DigitalOcean, the CLI login for Azure. A supported kind is kept
    // and its text trimmed, so " AKID " becomes "AKID".
    const std::vector<Case> cases = {
        {CloudProvider::Aws, profile, profile},
        {CloudProvider::Aws, keys, Credential{Credential::Keys{"AKID"}}},
        {CloudProvider::Aws, cli, default_aws_profile_credential()},
        {CloudProvider::Aws, token, default_aws_profile_credential()},
        {CloudProvider::Aws, principal, default_aws_profile_credential()},
        {CloudProvider::DigitalOcean, profile, token},
        {CloudProvider::DigitalOcean, principal, token},
        {CloudProvider::DigitalOcean, token, token},
        {CloudProvider::Azure, keys, cli},
        {CloudProvider::Azure, profile, cli},
        {CloudProvider::Azure, token, cli},
        {CloudProvider::Azure, cli, cli},
        {CloudProvider::Azure, principal, Credential{Credential::ServicePrincipal{"tenant", "client"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tidied(with_provider(c.provider, c.given)).credential, c.stored)
            << provider_json_text(c.provider) << " " << c.given.kind_name();
}

TEST(CloudConnectionTidying, ABlankProfileNameBecomesDefaultAndOtherNamesAreTrimmed) {
    // Only a blank name is replaced. "Default" keeps its capital, as profile names are not folded
    // to one case.
    for (const auto& [given, stored] : std::vector<std::pair<std::string, std::string>>{
             {"", "default"}, {"   ", "default"}, {" work ", "work"}, {"Default", "Default"}}) {
        EXPECT_EQ(tidied(with_provider(CloudProvider::Aws, Credential{Credential::Profile{given}})).credential,
                  Credential{Credential::Profile{stored}})
            << given;
    }
}

TEST(CloudConnectionTidying, SubscriptionIsTrimmedAndTheListsAreTidied) {
    Connection c = with_provider(CloudProvider::DigitalOcean, Credential{Credential::Token{}});
    c.subscription = "  sub ";
    // Entries are trimmed before they are compared, so "  sgp1 " and "sgp1" become one. Case
    // counts, so nyc3 and NYC3 both stay.
    c.regions = {"  sgp1 ", "sgp1", "", "nyc3", "NYC3"};
    c.tag_keys = {" env", "env "};
    const Connection t = tidied(c);
    EXPECT_EQ(t.subscription, "sub");
    EXPECT_EQ(t.regions, (std::vector<std::string>{"sgp1", "nyc3", "NYC3"}));
    EXPECT_EQ(t.tag_keys, (std::vector<std::string>{"env"}));
}

TEST(CloudNameList, TrimsDropsBlanksAndExactRepeatsAndKeepsTheFirstThirtyTwo) {
    EXPECT_EQ(normalize_name_list({" sgp1 ", "sgp1", "", "nyc3"}), (std::vector<std::string>{"sgp1", "nyc3"}));
    EXPECT_EQ(normalize_name_list({"NYC3", "nyc3"}), (std::vector<std::string>{"NYC3", "nyc3"}));
    EXPECT_TRUE(normalize_name_list({"", " ", "\t\n"}).empty());
    std::vector<std::string> many;
    for (int i = 0; i < 35; ++i)
        many.push_back("key" + std::to_string(i));
    const auto kept = normalize_name_list(many);
    ASSERT_EQ(kept.size(), 32u);
    EXPECT_EQ(kept.front(), "key0");
    EXPECT_EQ(kept.back(), "key31");
    // Skipped entries do not count toward the 32.
    std::vector<std::string> padded{"", "a", "a", " a "};
    // The first four entries leave just "a". With k0 to k30 that makes exactly 32, so "late" is
    // the first entry over the limit. If skipped entries counted, the list would end before k30.
    for (int i = 0; i < 31; ++i)
        padded.push_back("k" + std::to_string(i));
    padded.push_back("late");
    const auto padded_kept = normalize_name_list(padded);
    ASSERT_EQ(padded_kept.size(), 32u);
    EXPECT_EQ(padded_kept.back(), "k30");
}

TEST(CloudSecretAccount, NamesTheAccountByIdAndCredentialKind) {
    Connection c = Connection::create_default();
    // Given partly in upper case on purpose: the account name must use the lower-case form, so
    // that one id leads to one account.
    c.id = *vorlinth_domain::Uuid::parse("00112233-4455-6677-8899-AABBCCDDEEFF");
    const std::string prefix = "cloud/00112233-4455-6677-8899-aabbccddeeff/";
    const std::vector<std::pair<Credential, std::string>> cases = {
        {Credential{Credential::Token{}}, "api-token"},
        {Credential{Credential::ServicePrincipal{"t", "c"}}, "client-secret"},
        {Credential{Credential::Keys{"k"}}, "secret-access-key"},
        {Credential{Credential::Profile{"p"}}, "secret-access-key"},
        {Credential{Credential::AzureCli{}}, "secret-access-key"},
    };
    // The id stays the same throughout, so only the last part changes with the credential kind.
    // Profile and AzureCli get the same ending as Keys although they keep no secret; callers have
    // to ask keeps_secret to tell them apart.
    for (const auto& [credential, suffix] : cases) {
        c.credential = credential;
        EXPECT_EQ(cloud_secret_account(c), prefix + suffix);
    }
    EXPECT_TRUE(Credential{Credential::Keys{"k"}}.keeps_secret());
    EXPECT_FALSE(Credential{Credential::Profile{"p"}}.keeps_secret());
    EXPECT_FALSE(Credential{Credential::AzureCli{}}.keeps_secret());
}

}  // namespace
