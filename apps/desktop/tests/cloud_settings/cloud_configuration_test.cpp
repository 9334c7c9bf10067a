// The cloud configuration: what building leaves out, a round trip into an
// empty data set, every refusal of the import, and how cloud records meet
// the local ones (matched, added, renumbered, never removed).
#include "vorlinth_desktop/cloud_settings/cloud_configuration.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_desktop {
namespace {

namespace domain = vorlinth_domain;
namespace vdp = vorlinth_desktop_prefs;
using nlohmann::json;

// One of each record, the host inside a child group, a forward on the host
// and a snippet in a package with a text and a secret variable.
struct CloudConfigSeed {
    domain::AppData data;
    // These ids are copied out as the records are made, so a test can ask for "the child group" or
    // "the host" without searching the data or relying on positions.
    domain::Uuid vault, parent, child, host, forward, package, snippet;

    // Records are made in reference order, because each create call takes the id of something made
    // before it: vault, then groups, host, forward, package and snippet. Changes such as the port
    // or the parent are made on the local value before push_back, which stores a copy; a change
    // made after that would not reach the data set.
    CloudConfigSeed() {
        auto v = *domain::Vault::create("Personal");
        vault = v.id;
        data.vaults.push_back(v);
        auto p = *domain::Group::create(vault, "Production");
        // Port, tags and color are set on the parent alone. The child keeps no color, which lets
        // the building test show that a missing value is written as null rather than dropped.
        p.port = 2222;
        p.tags = {"prod"};
        p.color = domain::HostColor::Blue;
        parent = p.id;
        auto c = *domain::Group::create(vault, "Web");
        c.parent_id = parent;
        c.username = "deploy";
        child = c.id;
        // The parent comes first. The tests rely on this order: groups[0] is Production and
        // groups[1] is Web, both here and in the built configuration.
        data.groups = {p, c};
        data.tags.push_back(*domain::Tag::create(vault, "prod"));
        auto h = *domain::Host::create(vault, "web-1", "192.0.2.10", 22, "ops");
        h.group_id = child;
        h.tags = {"prod"};
        h.favorite = true;
        // This field has no counterpart in the cloud record. It is set so that its absence from
        // the built host, and from a host imported into empty data, means something.
        h.sftp_start_path = "/srv/www";
        host = h.id;
        data.hosts.push_back(h);
        // The rule is made with auto_start on, while a forward that the import adds has it off.
        // That difference lets later tests tell a kept local value from a constructor default.
        auto f = *domain::ForwardRule::create(host, "db", domain::ForwardRuleKind::Local, "127.0.0.1", 15432,
                                              "10.0.0.5", 5432, true, false);
        forward = f.id;
        data.forwards.push_back(f);
        auto pk = *domain::SnippetPackage::create(vault, "Ops");
        package = pk.id;
        data.snippet_packages.push_back(pk);
        // The order matters: index 0 is the text variable with a default and index 1 is the secret
        // without one. The tests and several import rules address them by these indexes.
        std::vector<domain::SnippetVariable> variables{
            {"service", "Service", domain::SnippetVariableKind::Text, "nginx", {}},
            {"token", "Token", domain::SnippetVariableKind::Secret, std::nullopt, {}},
        };
        // The result is checked with EXPECT because the ASSERT macros of GoogleTest return from
        // the function, which a constructor does not allow. The snippet is then copied out of the
        // result so that the secret's default can be planted after create has accepted the
        // variables.
        auto made = domain::Snippet::create(vault, "restart", "Restarts a service",
                                            "systemctl restart {{service}} {{token}}", package, variables);
        EXPECT_TRUE(made) << (made ? "" : made.error().message());
        auto s = *made;
        // An older data file may carry a secret's default; building drops it.
        s.variables[1].default_value = "hunter2";
        snippet = s.id;
        data.snippets.push_back(s);
    }
};

// These preferences feed the settings object of the built configuration. The round trip reads them
// back key by key, so a value set here is compared without being repeated in the test.
vdp::UiPrefs cloud_config_prefs() {
    vdp::UiPrefs prefs;
    prefs.lang = vorlinth_i18n::UiLanguage::En;
    prefs.theme = vdp::ThemeMode::Dark;
    prefs.zoom = 1.25f;
    prefs.hosts_list_view = true;
    prefs.term_font_size = 15;
    prefs.term_scrollback = 20000;
    prefs.term_copy_on_select = false;
    prefs.term_theme_catalog_id = "solarized-dark";
    prefs.term_auto_reconnect = true;
    prefs.term_cursor = vdp::TermCursorPref::Bar;
    // Not among the twenty: stays on this device.
    prefs.sidebar_w = 321;
    return prefs;
}

// On failure this records the error and returns a null json value, so the caller goes on with
// something that is not an object. A later at() on it throws, which GoogleTest also reports as a
// failure of the test.
json cloud_config_built(const CloudConfigSeed& seed) {
    auto built = build_cloud_configuration(seed.data, cloud_config_prefs());
    EXPECT_TRUE(built) << (built ? "" : built.error());
    return built ? *built : json();
}

// Success is folded into the text "(accepted)", so one string comparison covers both outcomes and
// a table can mix accepted and refused rows. Local data and preferences default to fresh ones,
// which leaves the configuration as the sole cause of a refusal.
std::string cloud_config_import_error(const json& configuration, const domain::AppData& data = {}) {
    auto imported = import_cloud_configuration(data, vdp::UiPrefs{}, configuration);
    return imported ? std::string("(accepted)") : imported.error();
}

TEST(CloudConfiguration, BuildingCutsRecordsToTheirFieldsAndLeavesSecretDefaultsOut) {
    const CloudConfigSeed seed;
    const json c = cloud_config_built(seed);
    ASSERT_TRUE(c.is_object());
    // Nine keys are the version, the settings and seven collections: vaults, groups, tags, hosts,
    // forwards, snippet_packages and snippets.
    EXPECT_EQ(c.size(), 9u);
    EXPECT_EQ(c.at("version"), 1);
    // The type is checked apart from the value because nlohmann::json compares numbers across
    // types: 1.0 would pass the equality above, yet the import refuses it as a version.
    EXPECT_TRUE(c.at("version").is_number_integer());
    EXPECT_EQ(c.at("settings").size(), 20u);
    EXPECT_FALSE(c.at("settings").contains("sidebar_w"));
    EXPECT_EQ(c.at("settings").at("lang"), "en");
    // Walking the table of collections checks each built record against the field list of its own
    // collection, so a collection added to the table is covered without a new assertion here.
    for (const auto& collection : cloud_collections()) {
        SCOPED_TRACE(std::string(collection.name));
        ASSERT_TRUE(c.at(collection.name).is_array());
        // The seed holds one record per collection and two groups, so the expected size is 1 + 1 =
        // 2 for "groups" and 1 + 0 = 1 for the others.
        ASSERT_EQ(c.at(collection.name).size(), 1u + (collection.name == "groups" ? 1u : 0u));
        for (const auto& record : c.at(collection.name))
            EXPECT_TRUE(check_cloud_fields(record, collection.fields));
    }
    const auto& host = c.at("hosts")[0];
    EXPECT_EQ(host.at("groupId"), seed.child.hyphenated());
    EXPECT_FALSE(host.contains("sftp_start_path"));
    EXPECT_FALSE(host.contains("authentication"));
    // at() throws when the key is absent, so this checks two things at once: the key is written
    // even for a group at the top level, and its value is null.
    EXPECT_TRUE(c.at("groups")[0].at("parentId").is_null());
    EXPECT_EQ(c.at("groups")[1].at("parentId"), seed.parent.hyphenated());
    EXPECT_TRUE(c.at("groups")[1].at("color").is_null()) << "a field the record lacks is null";
    EXPECT_FALSE(c.at("forwards")[0].contains("autoStart"));
    const auto& variables = c.at("snippets")[0].at("variables");
    EXPECT_EQ(variables[0].at("defaultValue"), "nginx");
    EXPECT_TRUE(variables[1].at("defaultValue").is_null()) << "the secret's default stays here";
    EXPECT_EQ(seed.data.snippets[0].variables[1].default_value, "hunter2") << "the input is not changed";
    // The whole serialized text is searched, so the secret's default would be found in whatever
    // field it ended up in, not just in defaultValue.
    EXPECT_FALSE(c.dump().contains("hunter2"));
}

TEST(CloudConfiguration, ARoundTripIntoAnEmptyDataSetGivesTheSameRecordsAndTwentyValues) {
    const CloudConfigSeed seed;
    const json c = cloud_config_built(seed);
    // Nothing local can match or clash here, so each record is added as new. That isolates the
    // reading and writing of fields from the merge rules tested further down.
    auto imported = import_cloud_configuration(domain::AppData{}, vdp::UiPrefs{}, c);
    ASSERT_TRUE(imported) << imported.error();
    // Built again from the result, the configuration is the same one.
    auto again = build_cloud_configuration(imported->data, imported->prefs);
    ASSERT_TRUE(again);
    // Equality of the two documents covers the ids and the order inside the arrays as well. It
    // therefore also shows that an import without a clash keeps the cloud's ids and adds records
    // in their given order.
    EXPECT_EQ(*again, c);
    const auto original = cloud_config_prefs().to_value();
    const auto merged = imported->prefs.to_value();
    // The comparison is limited to the synchronized keys, since the full preferences are meant to
    // differ: sidebar_w was 321 in the source and has to be the default in the result.
    for (const auto key : cloud_setting_keys())
        EXPECT_EQ(merged->at(key), original->at(key)) << key;
    EXPECT_EQ(imported->prefs.sidebar_w, vdp::UiPrefs{}.sidebar_w);
    // New records take the constructors' defaults beyond the cloud fields.
    ASSERT_EQ(imported->data.forwards.size(), 1u);
    // The seed's forward had this flag on, but the cloud record does not carry it, so the new rule
    // cannot inherit it. An imported forward does not start by itself until someone turns that on
    // locally.
    EXPECT_FALSE(imported->data.forwards[0].auto_start);
    EXPECT_FALSE(imported->data.forwards[0].allow_non_loopback);
    EXPECT_FALSE(imported->data.hosts[0].sftp_start_path);
    EXPECT_TRUE(imported->data.identities.empty());
}

TEST(CloudConfiguration, ClashingIdsAreRenumberedAndLaterReferencesFollow) {
    const CloudConfigSeed seed;
    const json c = cloud_config_built(seed);
    // Local records of another vault that happen to use the cloud's ids.
    domain::AppData local;
    // The local vault has the cloud vault's id but another name, so the two are different vaults.
    // The import has to add "Personal" beside it instead of overwriting "Team".
    auto other = *domain::Vault::create("Team");
    other.id = seed.vault;
    local.vaults.push_back(other);
    // Name, address and user all differ from the cloud host, so the shared id is the one thing the
    // two have in common and it must not be taken as a match.
    auto squatter = *domain::Host::create(seed.vault, "elsewhere", "198.51.100.1", 22, "root");
    squatter.id = seed.host;
    local.hosts.push_back(squatter);
    auto imported = import_cloud_configuration(local, vdp::UiPrefs{}, c);
    ASSERT_TRUE(imported) << imported.error();
    const auto& d = imported->data;
    ASSERT_EQ(d.vaults.size(), 2u);
    ASSERT_EQ(d.hosts.size(), 2u);
    // Local records keep their places and added ones go to the end, so index 1 is the imported
    // vault. The same holds for the hosts below.
    const auto& vault = d.vaults[1];
    EXPECT_EQ(vault.name, "Personal");
    EXPECT_NE(vault.id, seed.vault) << "a fresh id";
    EXPECT_EQ(vault.id.version(), 4u);
    const auto& host = d.hosts[1];
    EXPECT_NE(host.id, seed.host);
    // The cloud host names its vault by seed.vault, an id that locally belongs to "Team". Without
    // translating old ids to new ones while merging, the host would silently land in the wrong
    // vault.
    EXPECT_EQ(host.vault_id, vault.id);
    for (const auto& g : d.groups)
        EXPECT_EQ(g.vault_id, vault.id);
    EXPECT_EQ(d.forwards.at(0).host_id, host.id) << "the forward follows its host's new id";
    EXPECT_EQ(d.snippets.at(0).vault_id, vault.id);
    // The package is found by its id in the result, not by seed.package, so the check holds
    // whether or not the package had to be renumbered.
    EXPECT_EQ(d.snippets.at(0).package_id, d.snippet_packages.at(0).id);
    EXPECT_EQ(d.hosts[0], squatter) << "the local record stays as it was";
}

// A valid configuration with one change, and the text of its refusal.
struct CloudConfigRule {
    const char* what;
    // Receives a private copy of the valid configuration and edits it in place. It may replace the
    // whole value, as the "an array" row does.
    std::function<void(json&)> change;
    std::string error;
};

TEST(CloudConfiguration, EveryRuleOfTheImportRefusesWithItsText) {
    const CloudConfigSeed seed;
    const json base = cloud_config_built(seed);
    // Returns an edit that sets one settings key. Key and value are captured by copy, since the
    // returned lambda runs long after the arguments of this call are gone.
    const auto set = [](std::string key, json value) {
        return [key, value](json& c) { c["settings"][key] = value; };
    };
    const auto host = [](std::string key, json value) {
        return [key, value](json& c) { c["hosts"][0][key] = value; };
    };
    // Builds an edit that leaves n vaults as the only records, which puts the entry limit exactly
    // between two rows: 2,000 is accepted and 2,001 is refused.
    const auto vault_count = [](std::size_t n) {
        return [n](json& c) {
            c["vaults"] = json::array();
            for (std::size_t i = 0; i < n; ++i)
                c["vaults"].push_back({{"id", domain::Uuid::new_v4().hyphenated()}, {"name", "v" + std::to_string(i)}});
            // The other collections are emptied because their records refer to the vault that was
            // just replaced. Left in place they would add to the count and could be refused for
            // broken references instead.
            for (const char* k : {"groups", "tags", "hosts", "forwards", "snippet_packages", "snippets"})
                c[k] = json::array();
        };
    };
    const std::string catalog128(128, 'a');
    // Rows come in pairs around a limit where there is one: zoom 3.0 passes and 3.01 fails, 128
    // bytes pass and 129 fail. Number types matter by field: a font size of 22.0 is accepted,
    // while a port of 22.0 and a version of 1.0 are refused. In the C1 control row the literal is
    // split before "b" because a hex escape takes in every hex digit that follows it, and b is
    // one.
    const std::vector<CloudConfigRule> rules = {
        {"unchanged", [](json&) {}, "(accepted)"},
        {"a tenth key", [](json& c) { c["extra"] = 1; }, "Invalid cloud fields"},
        {"no tags", [](json& c) { c.erase("tags"); }, "Invalid cloud fields"},
        {"an array", [](json& c) { c = json::array({c}); }, "Invalid cloud object"},
        {"version 1.0", [](json& c) { c["version"] = 1.0; }, "Unsupported cloud version"},
        {"version 2", [](json& c) { c["version"] = 2; }, "Unsupported cloud version"},
        {"version text", [](json& c) { c["version"] = "1"; }, "Unsupported cloud version"},
        {"a settings key missing", [](json& c) { c["settings"].erase("term_cursor"); }, "Invalid cloud fields"},
        {"a settings key more", set("sidebar_w", 10), "Invalid cloud fields"},
        {"settings an array", [](json& c) { c["settings"] = json::array(); }, "Invalid cloud object"},
        {"lang upper case", set("lang", "EN"), "Invalid cloud language"},
        {"lang padded", set("lang", " en"), "Invalid cloud language"},
        {"lang unknown", set("lang", "xx"), "Invalid cloud language"},
        {"lang auto", set("lang", "auto"), "(accepted)"},
        {"lang zh-hant", set("lang", "zh-hant"), "(accepted)"},
        {"zoom 3.0", set("zoom", 3.0), "(accepted)"},
        {"zoom 0.5", set("zoom", 0.5), "(accepted)"},
        {"zoom 3.01", set("zoom", 3.01), "Invalid cloud settings range"},
        {"zoom 0.49", set("zoom", 0.49), "Invalid cloud settings range"},
        {"font 22.0", set("term_font_size", 22.0), "(accepted)"},
        {"font 9", set("term_font_size", 9), "(accepted)"},
        {"font 22.5", set("term_font_size", 22.5), "Invalid cloud settings range"},
        {"font 8.9", set("term_font_size", 8.9), "Invalid cloud settings range"},
        {"scrollback 100000", set("term_scrollback", 100000), "(accepted)"},
        {"scrollback 100001", set("term_scrollback", 100001), "Invalid cloud settings range"},
        {"catalogue 128 bytes", set("term_theme_catalog_id", catalog128), "(accepted)"},
        {"catalogue 129 bytes", set("term_theme_catalog_id", catalog128 + "a"), "Invalid theme identifier"},
        {"catalogue with a slash", set("term_theme_catalog_id", "a/b"), "Invalid theme identifier"},
        {"catalogue with a backslash", set("term_theme_catalog_id", "a\\b"), "Invalid theme identifier"},
        {"catalogue with a C1 control", set("term_theme_catalog_id", "a\xC2\x85" "b"), "Invalid theme identifier"},
        {"catalogue null", set("term_theme_catalog_id", nullptr), "(accepted)"},
        {"id upper case",
         [](json& c) {
             std::string id = c["vaults"][0]["id"];
             // The cast to unsigned char is required: std::toupper has undefined behaviour for
             // negative values, and plain char may be signed.
             for (auto& ch : id)
                 ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
             c["vaults"][0]["id"] = id;
         },
         "Invalid cloud ID"},
        {"id in braces",
         [](json& c) { c["tags"][0]["id"] = "{" + c["tags"][0]["id"].get<std::string>() + "}"; }, "Invalid cloud ID"},
        {"id without hyphens",
         [](json& c) { c["tags"][0]["id"] = domain::Uuid::new_v4().simple(); }, "Invalid cloud ID"},
        {"nil id", [](json& c) { c["tags"][0]["id"] = "00000000-0000-0000-0000-000000000000"; }, "Invalid cloud ID"},
        {"a number as id", [](json& c) { c["tags"][0]["id"] = 7; }, "Invalid cloud ID"},
        {"a reference in upper case",
         [](json& c) {
             // The text expected is the one for a malformed id, not the one for a broken
             // reference. So the spelling of a reference is checked before it is looked up, and
             // upper case is not quietly normalized.
             std::string id = c["hosts"][0]["vaultId"];
             for (auto& ch : id)
                 ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
             c["hosts"][0]["vaultId"] = id;
         },
         "Invalid cloud ID"},
        {"2,000 records", vault_count(2000), "(accepted)"},
        {"2,001 records", vault_count(2001), "Too many cloud entries"},
        {"a collection not an array", [](json& c) { c["tags"] = json::object(); }, "Invalid cloud collection"},
        {"a record not an object", [](json& c) { c["tags"][0] = "prod"; }, "Invalid cloud object"},
        {"a record with a field more", [](json& c) { c["tags"][0]["color"] = "red"; }, "Invalid cloud fields"},
        {"a duplicate id", [](json& c) { c["groups"][1]["id"] = c["groups"][0]["id"]; }, "Duplicate cloud ID"},
        {"the same id in two collections", [](json& c) { c["tags"][0]["id"] = c["vaults"][0]["id"]; }, "(accepted)"},
        {"a host in a vault not in the configuration",
         host("vaultId", domain::Uuid::new_v4().hyphenated()), "Invalid cloud references or group cycle"},
        {"a group cycle",
         [](json& c) { c["groups"][0]["parentId"] = c["groups"][1]["id"]; }, "Invalid cloud references or group cycle"},
        {"a name not a string", host("name", 5), "Invalid cloud text"},
        {"a blank name", host("name", " \u3000 "), "Invalid cloud name"},
        {"a name of 81 characters", host("name", std::string(81, 'n')), "Invalid cloud name"},
        {"a name of 80 Hangul", host("name", [] {
             // Each of these characters takes three bytes in UTF-8, so the name is 80 characters
             // but 240 bytes. It is accepted while 81 ASCII letters are refused, which shows that
             // the limit counts characters.
             std::string s;
             for (int i = 0; i < 80; ++i)
                 s += "한";
             return s;
         }()),
         "(accepted)"},
        {"a control in an address", host("address", "192.0.2.1\n"), "Invalid cloud text"},
        {"an address of 4,097 bytes", host("address", std::string(4097, 'a')), "Invalid cloud text"},
        {"a user that is not text", host("username", json::array()), "Invalid cloud text"},
        {"33 tags", host("tags", json(std::vector<std::string>(33, "prod"))), "Invalid tags"},
        {"a blank tag", host("tags", json::array({" "})), "Invalid tags"},
        {"tags null", host("tags", nullptr), "Invalid tags"},
        {"port 70000", host("port", 70000), "Invalid port"},
        {"port -1", host("port", -1), "Invalid port"},
        {"port 22.0", host("port", 22.0), "Invalid port"},
        {"port 0", host("port", 0), "SSH port must be greater than zero"},
        {"a group port 0", [](json& c) { c["groups"][0]["port"] = 0; }, "Invalid port"},
        {"appearance with a key more",
         host("appearance", json{{"icon", "server"}, {"color", "green"}, {"size", 1}}), "Invalid cloud fields"},
        {"appearance not an object", host("appearance", "server"), "Invalid cloud object"},
        {"variables not an array", [](json& c) { c["snippets"][0]["variables"] = json::object(); }, "Invalid variables"},
        {"a variable with a key less",
         [](json& c) { c["snippets"][0]["variables"][0].erase("options"); }, "Invalid cloud fields"},
        {"a secret default",
         [](json& c) { c["snippets"][0]["variables"][1]["defaultValue"] = "hunter2"; },
         "Secret defaults cannot be synchronized"},
        {"a host in another vault's group",
         [](json& c) {
             // The second vault must really be in the configuration. Otherwise the host would be
             // refused for an unknown vault before the real point is reached: it moves to "Team"
             // while its group stays in "Personal".
             const std::string team = domain::Uuid::new_v4().hyphenated();
             c["vaults"].push_back({{"id", team}, {"name", "Team"}});
             c["hosts"][0]["vaultId"] = team;
         },
         "Cross-vault cloud reference"},
        {"a group under another vault's group",
         [](json& c) {
             const std::string team = domain::Uuid::new_v4().hyphenated();
             c["vaults"].push_back({{"id", team}, {"name", "Team"}});
             c["groups"][1]["vaultId"] = team;
             // The host is taken out of the group that has just moved. Otherwise the host itself
             // would sit in another vault's group and give the same text, and the row would no
             // longer prove the rule about parent groups.
             c["hosts"][0]["groupId"] = nullptr;
         },
         "Cross-vault cloud reference"},
        {"a snippet in another vault's package",
         [](json& c) {
             // Only the snippet moves to the new vault. Its packageId still names "Ops" in
             // "Personal", and that mismatch is what has to be refused.
             const std::string team = domain::Uuid::new_v4().hyphenated();
             c["vaults"].push_back({{"id", team}, {"name", "Team"}});
             c["snippets"][0]["vaultId"] = team;
         },
         "Cross-vault cloud reference"},
        {"over 1 MB", [](json& c) { c["snippets"][0]["script"] = std::string(1000001, 'x'); },
         "Cloud configuration exceeds 1 MB"},
    };
    for (const auto& rule : rules) {
        // Each row starts from a fresh copy, so edits do not add up and the order of the rows does
        // not matter.
        json c = base;
        rule.change(c);
        // EXPECT lets the remaining rows run after a mismatch, and the row's description tells
        // which one failed.
        EXPECT_EQ(cloud_config_import_error(c), rule.error) << rule.what;
    }
}

TEST(CloudConfiguration, ALanguageTheReaderRefusesGivesTheReadersMessage) {
    const CloudConfigSeed seed;
    json c = cloud_config_built(seed);
    // A number fails while the settings are being read as preferences, before the value can be
    // judged as a language name. The exact text belongs to that reader, so the test only rules out
    // success and the import's own language message.
    c["settings"]["lang"] = 3;
    const std::string error = cloud_config_import_error(c);
    EXPECT_NE(error, "(accepted)");
    EXPECT_NE(error, "Invalid cloud language");
}

TEST(CloudConfiguration, AChildGroupBeforeItsParentIsMergedInALaterPass) {
    const CloudConfigSeed seed;
    json c = cloud_config_built(seed);
    // After the swap "Web" comes first and names a parent that has not been merged yet. The import
    // has to hold it back until "Production" has its final id, so the result lists the parent
    // first again.
    std::swap(c["groups"][0], c["groups"][1]);
    auto imported = import_cloud_configuration(domain::AppData{}, vdp::UiPrefs{}, c);
    ASSERT_TRUE(imported) << imported.error();
    const auto& groups = imported->data.groups;
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Production") << "merged in the first pass";
    EXPECT_EQ(groups[1].name, "Web");
    // The link is compared with the id in the result, so it would catch a child left pointing at
    // nothing or at an outdated parent id.
    EXPECT_EQ(groups[1].parent_id, groups[0].id);
    EXPECT_EQ(imported->data.hosts.at(0).group_id, groups[1].id);
}

TEST(CloudConfiguration, AHostMatchedByItsKeysKeepsItsIdAndLocalFields) {
    const CloudConfigSeed seed;
    const json c = cloud_config_built(seed);
    // The same data set on another device: every record under other ids,
    // the host with local settings of its own.
    domain::AppData local = seed.data;
    // Only hosts and forwards are given new ids below. Vault, groups, tag, package and snippet
    // keep the ids the configuration uses, so the match by other keys is exercised for these two
    // collections.
    auto id_of = [](auto& records) { for (auto& r : records) r.id = domain::Uuid::new_v4(); };
    id_of(local.hosts);
    id_of(local.forwards);
    local.hosts[0].sftp_start_path = "/home/ops";
    // The cloud record says true, so a local false makes it visible whether the cloud's value was
    // really taken over.
    local.hosts[0].favorite = false;
    // Renumbering the hosts broke this link, so it is set again. The import must then translate
    // the cloud's host id to this local one before it can recognize the forward as the same rule.
    local.forwards[0].host_id = local.hosts[0].id;
    // Set to the opposite of the default, so that a forward rebuilt from scratch would be noticed.
    local.forwards[0].allow_non_loopback = true;
    auto imported = import_cloud_configuration(local, vdp::UiPrefs{}, c);
    ASSERT_TRUE(imported) << imported.error();
    const auto& d = imported->data;
    ASSERT_EQ(d.hosts.size(), 1u) << "updated, not added";
    EXPECT_EQ(d.hosts[0].id, local.hosts[0].id);
    EXPECT_EQ(d.hosts[0].sftp_start_path, "/home/ops") << "a local-only field stays";
    EXPECT_TRUE(d.hosts[0].favorite) << "a cloud field is taken";
    ASSERT_EQ(d.forwards.size(), 1u);
    EXPECT_EQ(d.forwards[0].id, local.forwards[0].id);
    EXPECT_EQ(d.forwards[0].host_id, local.hosts[0].id);
    EXPECT_TRUE(d.forwards[0].auto_start) << "the matched forward keeps its own start";
    EXPECT_TRUE(d.forwards[0].allow_non_loopback);
}

TEST(CloudConfiguration, HostsThatDoNotMatchOneLocalHostAreAddedAndNothingIsRemoved) {
    const CloudConfigSeed seed;
    json c = cloud_config_built(seed);
    domain::AppData local = seed.data;
    // Two local twins of the cloud host, neither under its id.
    local.hosts[0].id = domain::Uuid::new_v4();
    local.hosts.push_back(local.hosts[0]);
    // The copy needs an id of its own. The twins then differ in nothing but the id, so neither is
    // a better match for the cloud host than the other.
    local.hosts[1].id = domain::Uuid::new_v4();
    // The seed's forward still refers to the host id that was just replaced, so it is removed to
    // keep the local data consistent.
    local.forwards.clear();
    // A local host the configuration does not know, and a renamed cloud host.
    local.hosts.push_back(*domain::Host::create(seed.vault, "only-here", "203.0.113.9", 22, "me"));
    auto imported = import_cloud_configuration(local, vdp::UiPrefs{}, c);
    ASSERT_TRUE(imported) << imported.error();
    // Three local hosts plus the added one make four. With two equal candidates the import does
    // not pick one, because a wrong guess would overwrite a host the user keeps separately.
    ASSERT_EQ(imported->data.hosts.size(), 4u) << "two twins: the cloud host is added";
    // No local host uses the cloud's id any more, so the added host may keep it. The second half
    // of the test shows the other case.
    EXPECT_EQ(imported->data.hosts[3].id, seed.host);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(imported->data.hosts[i], local.hosts[i]) << i;

    // Now the local host has the same id as the cloud host but another name. Sharing an id is not
    // enough for a match, so the rename arrives as a second host.
    c["hosts"][0]["name"] = "web-renamed";
    auto renamed = import_cloud_configuration(seed.data, vdp::UiPrefs{}, c);
    ASSERT_TRUE(renamed);
    // No candidate agrees on the name: the cloud host is added beside the
    // local one, under a fresh id since its own is taken.
    ASSERT_EQ(renamed->data.hosts.size(), 2u);
    EXPECT_EQ(renamed->data.hosts[0], seed.data.hosts[0]);
    EXPECT_EQ(renamed->data.hosts[1].name, "web-renamed");
    EXPECT_NE(renamed->data.hosts[1].id, seed.host);
    // Vault and snippet did match, so they are updated in place and the import does not double
    // them.
    EXPECT_EQ(renamed->data.vaults.size(), 1u);
    EXPECT_EQ(renamed->data.snippets.size(), 1u);
}

TEST(CloudConfiguration, TheKeyStyleMovesOnlyTheThreeReferenceKeysOfThreeCollections) {
    // The null group shows that a key is moved whatever its value is. The keys "id" and "name" are
    // there to show that they stay.
    json host{{"id", "x"}, {"vault_id", "v"}, {"group_id", nullptr}, {"name", "n"}};
    rename_id_keys("hosts", host, CloudKeyStyle::Cloud);
    EXPECT_EQ(host, (json{{"id", "x"}, {"vaultId", "v"}, {"groupId", nullptr}, {"name", "n"}}));
    rename_id_keys("hosts", host, CloudKeyStyle::DataFile);
    EXPECT_EQ(host, (json{{"id", "x"}, {"vault_id", "v"}, {"group_id", nullptr}, {"name", "n"}}));
    // Both spellings are present, so a rename would either drop one value or overwrite the other.
    // Snippets are outside the renamed collections, and the object must come back unchanged.
    json snippet{{"vaultId", "v"}, {"vault_id", "kept"}};
    rename_id_keys("snippets", snippet, CloudKeyStyle::DataFile);
    EXPECT_EQ(snippet, (json{{"vaultId", "v"}, {"vault_id", "kept"}}));
    // Signed and unsigned integers count as the same, but an integer and a float do not, even
    // inside an array. The plain == of nlohmann::json would call 1 and 1.0 equal, which is why a
    // separate comparison exists.
    EXPECT_TRUE(cloud_json_same(json(1), json(1u)));
    EXPECT_FALSE(cloud_json_same(json(1), json(1.0)));
    EXPECT_FALSE(cloud_json_same(json::array({1}), json::array({1.0})));
}

}  // namespace
}  // namespace vorlinth_desktop
