/*
 * Pins down the JSON format of the cloud connections file and how it is saved and loaded. Most
 * tests work on text in memory through the serialize and deserialize functions; the last three
 * write real files in a temporary directory to check the backup, the fallback to it and the note
 * about loose permissions. The format forgives absent and unknown keys, but a known key with a bad
 * value refuses the whole file. Secrets stay out of the file: they go to a store under an account
 * name derived from the connection's id.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "cloud_test_print.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_cloud/connections_file.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace {

using namespace vorlinth_cloud;

// A failed EXPECT doesn't stop the caller, which then gets empty Connections; check the size or
// use at() before reading an element.
Connections read_connections_ok(std::string_view text) {
    auto read = deserialize_cloud_connections_file(text);
    EXPECT_TRUE(read.has_value()) << (read ? "" : read.error().message()) << "\n" << text;
    return read ? *read : Connections{};
}

std::string written(const Connections& file) {
    auto text = serialize_cloud_connections_file(file);
    EXPECT_TRUE(text.has_value());
    return text ? *text : std::string();
}

TEST(CloudConnectionsFile, AnEmptyObjectReadsAsVersionOneWithoutConnectionsAndWritesBackSo) {
    const Connections file = read_connections_ok("{}");
    EXPECT_EQ(file.version, 1u);
    EXPECT_TRUE(file.connections.empty());
    // Two spaces of indentation, an empty list on one line and no newline at the end are all part
    // of the expected form.
    EXPECT_EQ(written(file), "{\n  \"version\": 1,\n  \"connections\": []\n}");
    // Whatever version was read is written back unchecked.
    EXPECT_EQ(read_connections_ok(R"({"version": 7})").version, 7u);
}

TEST(CloudConnectionsFile, WritesAllFourteenKeysInOrderWithTheCredentialKindFirst) {
    Connection c;
    // Parsed from upper case and expected in lower case below: ids have one written form, whatever
    // the input looked like.
    c.id = *vorlinth_domain::Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    c.name = "Prod";
    c.provider = CloudProvider::Azure;
    c.credential = Credential{Credential::ServicePrincipal{"tenant", "client"}};
    c.regions = {"westeurope"};
    c.address = AddressPreference::PrivateFirst;
    c.username = "azureuser";
    c.port = 2222;
    c.tag_keys = {"env", "role"};
    c.subscription = "sub-1";
    // A negative time has to survive the round trip, so the field must stay signed.
    c.last_sync_ms = -5;
    Connections file{3, {c}};
    // Compared byte for byte, so key order and indentation count as much as the values. group_id
    // and last_error have no value here and are written as null, not left out.
    const std::string expected = R"({
  "version": 3,
  "connections": [
    {
      "id": "6f9619ff-8b86-d011-b42d-00c04fc964ff",
      "name": "Prod",
      "provider": "azure",
      "credential": {
        "kind": "service_principal",
        "tenant_id": "tenant",
        "client_id": "client"
      },
      "regions": [
        "westeurope"
      ],
      "all_regions": false,
      "address": "private_first",
      "username": "azureuser",
      "port": 2222,
      "tag_keys": [
        "env",
        "role"
      ],
      "group_id": null,
      "subscription": "sub-1",
      "last_sync_ms": -5,
      "last_error": null
    }
  ]
})";
    EXPECT_EQ(written(file), expected);
    EXPECT_EQ(read_connections_ok(expected), file);
}

TEST(CloudConnectionsFile, EveryCredentialKindWritesItsOwnFieldsAndReadsBack) {
    const std::vector<std::pair<Credential, std::string>> cases = {
        {Credential{Credential::Profile{"work"}}, R"({"kind":"profile","name":"work"})"},
        {Credential{Credential::Keys{"AKID"}}, R"({"kind":"keys","access_key_id":"AKID"})"},
        {Credential{Credential::Token{}}, R"({"kind":"token"})"},
        {Credential{Credential::AzureCli{}}, R"({"kind":"azure_cli"})"},
        {Credential{Credential::ServicePrincipal{"t", "c"}},
         R"({"kind":"service_principal","tenant_id":"t","client_id":"c"})"},
    };
    for (const auto& [credential, compact] : cases) {
        Connection c = Connection::create_default();
        // Only the credential changes while the provider keeps its default, so this also shows
        // that reading doesn't check whether the two fit together.
        c.credential = credential;
        const std::string text = written(Connections{1, {c}});
        std::string squeezed;
        // Drops the indentation so that the compact form can be searched for. This works only
        // while no expected credential value contains a space, because that would be dropped too.
        for (char ch : text)
            if (ch != ' ' && ch != '\n') squeezed += ch;
        EXPECT_NE(squeezed.find("\"credential\":" + compact), std::string::npos) << text;
        EXPECT_EQ(read_connections_ok(text).connections.at(0).credential, credential) << compact;
    }
}

TEST(CloudConnectionsFile, ReadsLenientlyWhereTheFormatAllows) {
    // Missing keys take the defaults, unknown keys are skipped everywhere,
    // a token credential ignores keys of its own.
    const Connections file = read_connections_ok(R"({
        "extra": {"deep": [1, 2, {"x": null}]},
        "connections": [
            {"name": "a", "future": true},
            {"credential": {"name": "x", "kind": "token", "more": 1}, "provider": "digitalocean",
             "last_sync_ms": -1700000000000, "last_error": "boom",
             "group_id": "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"},
            {"last_sync_ms": 0}
        ]})");
    ASSERT_EQ(file.connections.size(), 3u);
    EXPECT_EQ(file.version, 1u);
    const Connection& plain = file.connections[0];
    EXPECT_EQ(plain.name, "a");
    EXPECT_EQ(plain.provider, CloudProvider::Aws);
    EXPECT_EQ(plain.credential, default_aws_profile_credential());
    EXPECT_EQ(plain.username, "ec2-user");
    EXPECT_EQ(plain.port, 22);
    EXPECT_EQ(plain.address, AddressPreference::PublicFirst);
    EXPECT_FALSE(plain.group_id);
    EXPECT_FALSE(plain.last_sync_ms);
    // Version 4 is the random kind of UUID, which shows that the missing id was generated.
    EXPECT_EQ(plain.id.version(), 4u);
    const Connection& token = file.connections[1];
    EXPECT_TRUE(token.credential.is<Credential::Token>());
    EXPECT_EQ(token.last_sync_ms, -1700000000000);
    EXPECT_EQ(token.last_error, "boom");
    ASSERT_TRUE(token.group_id);
    EXPECT_EQ(token.group_id->hyphenated(), "6f9619ff-8b86-d011-b42d-00c04fc964ff");
    // Zero is a stored time and must not be mistaken for a missing one, which reads as no value in
    // the first connection.
    EXPECT_EQ(file.connections[2].last_sync_ms, 0);
    // Without an id a connection gets a fresh one on every read.
    const Connections again = read_connections_ok(R"({"connections": [{"name": "a", "future": true}]})");
    EXPECT_NE(again.connections[0].id, plain.id);
    EXPECT_NE(again.connections[0].id, file.connections[2].id);
}

// An earlier version kept a last error as its case: each such form reads
// back as its case, with the detail a user text shows (a configuration
// problem's, a provider error's code), and nothing else does.
TEST(CloudConnectionsFile, ALastErrorAnEarlierVersionKeptAsItsCaseReadsBackAsThatCase) {
    // The detail is everything after the colon that ends the case name, so
    // "error:configuration:profile a:b" gives "profile a:b" with its own colon intact. A provider
    // error keeps only its code in this form, so its message reads back empty.
    const std::pair<std::string_view, CloudError> kept[] = {
        {"error:invalid-credentials", CloudError::InvalidCredentials{}},
        {"error:network", CloudError::Network{}},
        {"error:configuration:az-cli-missing", CloudError::Configuration{"az-cli-missing"}},
        {"error:configuration:profile a:b", CloudError::Configuration{"profile a:b"}},
        {"error:provider:Blocked", CloudError::Provider{"Blocked", ""}},
        {"error:secret-missing", CloudError::SecretMissing{}},
        {"error:timed-out", CloudError::TimedOut{}},
        {"error:cancelled", CloudError::Cancelled{}},
    };
    for (const auto& [stored, read] : kept)
        EXPECT_EQ(CloudError::from_stored_form(stored), read) << stored;
    // The text the user was told (as connections keep it now), and near
    // misses, name no error.
    for (std::string_view other : {"자격 증명이 맞지 않습니다", "Couldn't reach the provider", "error:", "error:nope",
                                   "error:network:x", "network"})
        EXPECT_FALSE(CloudError::from_stored_form(other)) << other;
}

TEST(CloudConnectionsFile, AnUpperCaseIdIsWrittenBackAndNamesItsSecretInLowerCase) {
    const Connections file = read_connections_ok(
        R"({"connections": [{"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "provider": "digitalocean",
            "credential": {"kind": "token"}}]})");
    // The account name comes from the parsed id, not from the file's spelling. Otherwise the
    // secret would be lost once the file is written back with the id in lower case.
    EXPECT_EQ(cloud_secret_account(file.connections.at(0)), "cloud/6f9619ff-8b86-d011-b42d-00c04fc964ff/api-token");
    EXPECT_NE(written(file).find("\"id\": \"6f9619ff-8b86-d011-b42d-00c04fc964ff\""), std::string::npos);
}

TEST(CloudConnectionsFile, AnythingElseMakesTheWholeFileUnreadable) {
    // Some values sit just past a range: 4294967296 is 2^32, one too many for a 32-bit version,
    // 65536 is one above the highest port, and 9223372036854775808 is one above the largest signed
    // 64-bit number. A key given twice is refused even if both values agree, as with kind.
    const std::vector<std::string> refused = {
        R"([])",
        R"({"version": -1})",
        R"({"version": 4294967296})",
        R"({"connections": {}})",
        R"({"connections": [[]]})",
        R"({"connections": [{"provider": "gcp"}]})",
        R"({"connections": [{"provider": "AWS"}]})",
        R"({"connections": [{"provider": {"aws": null}}]})",
        R"({"connections": [{"port": 65536}]})",
        R"({"connections": [{"port": -1}]})",
        R"({"connections": [{"address": "both"}]})",
        R"({"connections": [{"name": 5}]})",
        R"({"connections": [{"regions": "eu"}]})",
        R"({"connections": [{"all_regions": "yes"}]})",
        R"({"connections": [{"id": "not-a-uuid"}]})",
        R"({"connections": [{"group_id": "6f9619ff"}]})",
        R"({"connections": [{"last_sync_ms": 1.5}]})",
        R"({"connections": [{"last_sync_ms": 9223372036854775808}]})",
        R"({"connections": [{"name": "a", "name": "b"}]})",
        R"({"connections": [{"credential": {"kind": "ssh"}}]})",
        R"({"connections": [{"credential": {"name": "x"}}]})",
        R"({"connections": [{"credential": {"kind": "profile"}}]})",
        R"({"connections": [{"credential": {"kind": "keys"}}]})",
        R"({"connections": [{"credential": {"kind": "service_principal", "tenant_id": "t"}}]})",
        R"({"connections": [{"credential": {"kind": "token", "kind": "token"}}]})",
        R"({"connections": [{"credential": ["token"]}]})",
        R"({"connections": [{"credential": null}]})",
        R"({"version": 1, "version": 1})",
        R"({} {})",
    };
    for (const auto& text : refused)
        EXPECT_FALSE(deserialize_cloud_connections_file(text).has_value()) << text;
    // One good connection next to a bad one gives no partial list.
    EXPECT_FALSE(deserialize_cloud_connections_file(R"({"connections": [{"name": "ok"}, {"port": 65536}]})"));
}

// A credential store in memory for the one test that keeps a secret.
class ConnectionsTestStore final : public vorlinth_secrets::SecretStore {
public:
    std::expected<void, vorlinth_secrets::SecretStoreError> write_secret(std::string_view account,
                                                                         std::string_view secret) override {
        // Writing to an account again replaces its earlier secret.
        entries[std::string(account)] = std::string(secret);
        return {};
    }
    std::expected<std::optional<vorlinth_secrets::SecretBuffer>, vorlinth_secrets::SecretStoreError> read_secret(
        std::string_view account) override {
        // The map compares plain strings, so the view has to be copied into one before the lookup.
        auto found = entries.find(std::string(account));
        // An unknown account is a success with an empty optional, which keeps "no secret" apart
        // from a store that failed.
        if (found == entries.end()) return std::optional<vorlinth_secrets::SecretBuffer>{};
        return std::optional<vorlinth_secrets::SecretBuffer>(vorlinth_secrets::SecretBuffer(found->second));
    }
    std::expected<void, vorlinth_secrets::SecretStoreError> delete_secret(std::string_view account) override {
        // Erasing an account that isn't there does nothing and still counts as success.
        entries.erase(std::string(account));
        return {};
    }
    std::map<std::string, std::string> entries;
};

TEST(CloudConnectionsFile, AWrittenFileAndItsBackupHoldNoSecret) {
    test_support::TempDir dir;
    const auto path = dir / std::string(kConnectionsFileName);
    ConnectionsTestStore store;
    Connections file;
    const std::vector<std::pair<Credential, std::string>> kinds = {
        {Credential{Credential::Keys{"AKIDEXAMPLE"}}, "aws-secret-wJalrXUtnFEMI"},
        {Credential{Credential::Token{}}, "dop_v1_0123456789abcdef"},
        {Credential{Credential::ServicePrincipal{"tenant", "client"}}, "azure-client-secret~value"},
    };
    std::set<std::string> accounts;
    for (const auto& [credential, secret] : kinds) {
        Connection c = Connection::create_default();
        c.credential = credential;
        // Picks the provider that goes with the credential before normalizing. The check after it
        // makes sure the credential still keeps a secret, since the search below would prove
        // nothing without one.
        c.provider = credential.is<Credential::Keys>()    ? CloudProvider::Aws
                     : credential.is<Credential::Token>() ? CloudProvider::DigitalOcean
                                                          : CloudProvider::Azure;
        normalize_connection(c);
        ASSERT_TRUE(c.credential.keeps_secret());
        ASSERT_TRUE(store.write_secret(cloud_secret_account(c), secret));
        accounts.insert(cloud_secret_account(c));
        file.connections.push_back(c);
    }
    // Two connections sharing an account name would overwrite each other's secret, so three
    // connections need three names.
    EXPECT_EQ(accounts.size(), 3u);
    ASSERT_TRUE(save_cloud_connections(path, file));
    ASSERT_TRUE(save_cloud_connections(path, file));  // the first save becomes the backup
    // The backup is searched as well, because a secret that got into an earlier save would live on
    // there.
    for (const auto& written_file : {path, std::filesystem::path(path.string() + ".bak")}) {
        const std::string bytes = test_support::read_file(written_file);
        for (const auto& [credential, secret] : kinds)
            EXPECT_EQ(bytes.find(secret), std::string::npos) << written_file;
    }
    auto loaded = load_cloud_connections(path);
    // The outer result tells whether loading failed, the inner one whether there was a file at
    // all; only then is there a value to compare.
    ASSERT_TRUE(loaded.has_value());
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ((*loaded)->value, file);
    // The secrets are still only where the editor put them.
    for (const auto& c : file.connections)
        EXPECT_TRUE(store.read_secret(cloud_secret_account(c)).value().has_value());
}

TEST(CloudConnectionsFile, AMissingFileLoadsAsNoneAndADamagedOneFallsBackToItsBackup) {
    test_support::TempDir dir;
    const auto path = dir / std::string(kConnectionsFileName);
    auto missing = load_cloud_connections(path);
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->has_value());
    Connections file{1, {Connection::create_default()}};
    // Saved twice so that the backup exists and holds the same connection; after a single save
    // there would be nothing to fall back on.
    ASSERT_TRUE(save_cloud_connections(path, file));
    ASSERT_TRUE(save_cloud_connections(path, file));
    // This is valid JSON with a port out of range, so the fallback has to cover content the format
    // refuses and not only broken syntax.
    test_support::write_file(path, R"({"connections": [{"port": 65536}]})");
    auto restored = load_cloud_connections(path);
    ASSERT_TRUE(restored.has_value());
    ASSERT_TRUE(restored->has_value());
    // The default connection's id is generated, so an equal value can only have come from the
    // backup, not from a newly made default.
    EXPECT_EQ((*restored)->value, file);
}

}  // namespace

namespace vorlinth_cloud {
namespace {

// The connections name only the user's own credentials and the providers'
// fixed services: a file someone else could have written is kept as read,
// and the load says why for the page to tell.
TEST(CloudConnectionsFile, AFileOthersCouldWriteIsKeptAsReadAndSaysWhy) {
    test_support::TempDir dir;
    const auto path = dir / std::string(kConnectionsFileName);
    Connections file{1, {Connection::create_default()}};
    ASSERT_TRUE(save_cloud_connections(path, file));
    // Loaded once before the permissions change, so that the note checked below can only come from
    // that change.
    auto trusted = load_cloud_connections(path);
    ASSERT_TRUE(trusted && *trusted);
    EXPECT_FALSE((*trusted)->untrusted);
    // permissions() replaces the whole mode by default, giving 0602: the owner reads and writes,
    // others write, the group has nothing. The owner's read bit has to stay, or the load could
    // fail for lack of access instead.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::others_write);
    auto loaded = load_cloud_connections(path);
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->value, file);
    ASSERT_TRUE((*loaded)->untrusted);
    // The message uses the canonical path, so the expected text must too, or the test would fail
    // where the temporary directory is reached through a symbolic link.
    EXPECT_EQ((*loaded)->untrusted->message(),
              std::filesystem::canonical(path).string() + " can be written by other users");
}

}  // namespace
}  // namespace vorlinth_cloud
