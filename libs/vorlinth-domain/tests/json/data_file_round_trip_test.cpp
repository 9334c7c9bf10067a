/*
 * Turns AppData into JSON text and back, pinning the exact bytes written and the looser forms that
 * are read. `written` carries a data set to text, read_app_data brings it back, and equality with
 * the starting data is the main check. nlohmann parses the same text as an independent reader, to
 * compare layouts and look at single keys. A change of schema therefore also means changing the
 * literals and key counts here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "json/data_file_fixture.hpp"
#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_domain::json {
namespace {

using testing::full_data_set;

// Compared byte for byte, so the two-space indent, the empty lists kept on one line and the
// missing final newline all count. The settings are the defaults of a new AppData, since nothing
// sets them.
constexpr const char* kEmptyPretty = R"({
  "schema_version": 25,
  "vaults": [],
  "groups": [],
  "tags": [],
  "hosts": [],
  "identities": [],
  "forwards": [],
  "snippet_packages": [],
  "snippets": [],
  "session_log_settings": {
    "enabled": false,
    "retentionDays": 30,
    "maxEntries": 100
  },
  "session_logs": [],
  "recent_hosts": []
})";

constexpr const char* kEmptyCompact =
    R"({"schema_version":25,"vaults":[],"groups":[],"tags":[],"hosts":[],"identities":[],"forwards":[],)"
    R"("snippet_packages":[],"snippets":[],"session_log_settings":{"enabled":false,"retentionDays":30,)"
    R"("maxEntries":100},"session_logs":[],"recent_hosts":[]})";

// EXPECT is used because gtest's ASSERT macros return without a value, which a function returning
// a string cannot do.
std::string written(const AppData& data, Layout layout) {
    std::string out;
    auto r = write_app_data(data, out, layout);
    EXPECT_TRUE(r) << r.error().message();
    return out;
}

TEST(DataFileJson, EmptyDataSetIsWrittenExactlyAndReadsBack) {
    EXPECT_EQ(written(AppData{}, Layout::Pretty), kEmptyPretty);
    EXPECT_EQ(written(AppData{}, Layout::Compact), kEmptyCompact);
    EXPECT_EQ(read_app_data(kEmptyPretty), AppData{});
    EXPECT_EQ(read_app_data(kEmptyCompact), AppData{});
    // Only the five required keys, in another order, with whitespace after.
    EXPECT_EQ(read_app_data(R"({"identities":[],"hosts":[],"groups":[],"vaults":[],"schema_version":25} )"
                            "\r\n\t"),
              AppData{});
    // A record may also be read as a sequence, by place instead of by key. After the version come
    // vaults, groups, tags, hosts and identities; tags needs its place here though its key may be
    // left out above, and what follows identities takes its defaults.
    EXPECT_EQ(read_app_data("[25, [], [], [], [], []]"), AppData{});
}

TEST(DataFileJson, FullDataSetRoundTripsByteForByte) {
    const AppData data = full_data_set();
    for (Layout layout : {Layout::Pretty, Layout::Compact}) {
        const std::string first = written(data, layout);
        auto back = read_app_data(first);
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_EQ(*back, data);
        EXPECT_EQ(written(*back, layout), first);
        // nlohmann keeps the key order in ordered_json, and its dump gives the
        // same bytes for the same content.
        auto oracle = nlohmann::ordered_json::parse(first);
        EXPECT_EQ(first, layout == Layout::Pretty ? oracle.dump(2) : oracle.dump());
    }
    // A parsed value tree reads the same data.
    auto tree = to_value(data);
    ASSERT_TRUE(tree);
    EXPECT_EQ(from_value<AppData>(*tree), data);
}

// Long lists of large records are reserved by an estimate from the text
// left: one that falls short (long records first) or runs far over (a long
// text after the list) still reads every record as written.
TEST(DataFileJson, LongListsReadWholeWhateverTheEstimate) {
    AppData data;
    for (int i = 0; i < 1500; ++i) {
        Host host;
        host.id = Uuid::new_v4();
        // The index ends each name, so a record lost or out of place breaks the equality below.
        // Record 599 has a name of 3003 bytes, record 600 just `h600`.
        host.name = std::string(i < 600 ? 3000 : 1, 'h') + std::to_string(i);
        data.hosts.push_back(std::move(host));
    }
    SessionLog log;
    log.id = Uuid::new_v4();
    // This is 1 MiB of text, and session_logs are written after hosts, so it still lies ahead
    // while the hosts are read.
    log.content = std::string(1 << 20, 'x');
    data.session_logs.push_back(std::move(log));
    const std::string text = written(data, Layout::Compact);
    auto back = read_app_data(text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(*back, data);
}

TEST(DataFileJson, AbsentOptionalValuesAreNullOrLeftOutPerKey) {
    const AppData data = full_data_set();
    auto tree = nlohmann::ordered_json::parse(written(data, Layout::Compact));
    const auto& bare_host = tree["hosts"][1];
    // Keys holding null count, keys left out do not: the full host has 32, and this one lacks the
    // three checked as absent below, which leaves 29.
    EXPECT_EQ(bare_host.size(), 29u);
    for (const char* key : {"group_id", "identity_id", "proxy"})
        EXPECT_TRUE(bare_host.at(key).is_null()) << key;
    for (const char* key : {"startup", "sftp_start_path", "cloud_origin"})
        EXPECT_FALSE(bare_host.contains(key)) << key;
    EXPECT_EQ(tree["hosts"][0].size(), 32u);

    const auto& bare_group = tree["groups"][0];
    EXPECT_EQ(bare_group.dump(),
              R"({"id":"00000000-0000-4000-8000-00000000000a","vault_id":"00000000-0000-4000-8000-000000000001",)"
              R"("parent_id":null,"name":"bare","username":null,"port":null,"tags":[],"proxy_mode":"inherit"})");
    // The bare group above has neither of these keys, so a list set to empty must stay apart from
    // one that is not set.
    EXPECT_EQ(tree["groups"][1]["jump_host_ids"], nlohmann::ordered_json::array());
    EXPECT_EQ(tree["groups"][1]["environment"], nlohmann::ordered_json::array());
    EXPECT_EQ(tree["groups"][2].size(), 17u);

    EXPECT_EQ(tree["hosts"][1]["ssh_session_mode"].dump(), R"({"kind":"tmux"})");
    EXPECT_EQ(tree["hosts"][2]["ssh_session_mode"].dump(), R"({"kind":"tmux","session_name":"work_1"})");
    EXPECT_EQ(tree["hosts"][3]["authentication"].dump(),
              R"({"kind":"agent","backend":"pageant","identity_fingerprint":"SHA256:x"})");
    // testing::id spreads its number over the last two bytes: 300 is 0x012c, so its UUID ends in
    // 012c. The first identity below has the same id.
    EXPECT_EQ(tree["hosts"][5]["authentication"].dump(),
              R"({"kind":"identity","identity_id":"00000000-0000-4000-8000-00000000012c"})");

    const auto& identities = tree["identities"];
    // Identity kinds are tagged differently from the host settings above: a kind without data is a
    // bare string, one with data an object whose single key is the variant's name.
    EXPECT_EQ(identities[0].dump(),
              R"({"id":"00000000-0000-4000-8000-00000000012c","vault_id":"00000000-0000-4000-8000-000000000001",)"
              R"("name":"password","username":null,"kind":"Password"})");
    EXPECT_EQ(identities[2]["kind"].dump(),
              R"({"Certificate":{"key_path":"/k/id","certificate_path":"/k/id-cert.pub"}})");
    EXPECT_EQ(
        identities[5]["kind"].dump(),
        R"({"VaultCertificate":{"keyIdentityId":"00000000-0000-4000-8000-00000000012d","address":"https://vault",)"
        R"("mount":"ssh","role":"dev","ttl":"1h","caFile":null}})");
    EXPECT_EQ(tree["forwards"][2]["targetHost"], nullptr);
    EXPECT_EQ(tree["snippets"][1]["packageId"], nullptr);
    EXPECT_EQ(tree["snippets"][0]["variables"][1]["defaultValue"], nullptr);
    EXPECT_EQ(tree["session_logs"][1]["exitCode"], nullptr);
}

TEST(DataFileJson, TextIsEscapedExactlyAsSpecifiedAndNeverAltered) {
    AppData data;
    data.tags = {{testing::id(1), testing::id(2), "a\nb\tc\x01 / \x7f é\"\\ "}};
    std::string out = written(data, Layout::Compact);
    EXPECT_NE(out.find(R"("name":"a\nb\tc\u0001 / )"
                       "\x7f"
                       R"( é\"\\ "})"),
              std::string::npos)
        << out;
    EXPECT_EQ(read_app_data(out)->tags[0].name, data.tags[0].name);
}

TEST(DataFileJson, UuidsInAnyFormComeBackLowerCaseHyphenated) {
    const char* forms[] = {
        "6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
        "6ba7b8109dad11d180b400c04fd430c8",
        "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}",
        "urn:uuid:6ba7b810-9dad-11d1-80b4-00c04FD430C8",
    };
    for (const char* form : forms) {
        std::string text = std::string(R"({"id":")") + form + R"(","vault_id":")" + form + R"(","name":"t"})";
        auto tag = read_document<Tag>(text);
        ASSERT_TRUE(tag) << form << ": " << tag.error().message();
        EXPECT_EQ(*to_text(*tag, Layout::Compact),
                  R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","vault_id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8",)"
                  R"("name":"t"})");
    }
}

TEST(DataFileJson, UnknownKeysVanishAtEveryLevel) {
    // Some of these keys are known elsewhere: `backend` and `session_name` belong to other
    // variants than the ones given, and `Hosts` differs from `hosts` in case alone, so it is
    // neither that list nor a duplicate of it.
    const char* text =
        R"({"schema_version":25,"theme":{"dark":[1,2,{"x":null}]},"vaults":[{"id":"00000000-0000-0000-0000-000000000001","name":"v","note":1}],
      "groups":[],"hosts":[{"id":"00000000-0000-0000-0000-000000000002","vault_id":"00000000-0000-0000-0000-000000000001",
      "name":"h","address":"a","port":22,"username":"u","tags":[],"notes":"x",
      "appearance":{"color":"rose","icon":"router","shape":"round"},
      "authentication":{"kind":"password","backend":"auto","note":1},
      "ssh_session_mode":{"kind":"standard","session_name":"work"},
      "startup":null,"sftp_start_path":null,"cloud_origin":null,"proxy":null,
      "environment":[{"name":"A","value":"b","note":true}]}],"identities":[],"Hosts":[]})";
    auto data = read_app_data(text);
    ASSERT_TRUE(data) << data.error().message();
    std::string out = written(*data, Layout::Compact);
    // The quotes are part of the search, so `"note"` does not match `"notes"`. The last three keys
    // are known but null in the input, which reads as absent and is left out.
    for (const char* gone : {"theme", "note", "notes", "shape", "backend", "session_name", "Hosts", "startup",
                             "sftp_start_path", "cloud_origin"})
        EXPECT_EQ(out.find(std::string("\"") + gone + "\""), std::string::npos) << gone;
    // The input gives color before icon; writing follows a fixed field order instead.
    EXPECT_NE(out.find(R"("appearance":{"icon":"router","color":"rose"})"), std::string::npos);
    EXPECT_NE(out.find(R"("proxy":null)"), std::string::npos);
    EXPECT_EQ(data->hosts[0].authentication, HostAuthentication{});
}

TEST(DataFileJson, WritingRefusesTextThatIsNotUtf8) {
    AppData data;
    data.vaults = {{testing::id(1), "bad \xff name", VaultKind::Personal, {}, 0}};
    std::string out;
    auto r = write_app_data(data, out, Layout::Pretty);
    ASSERT_FALSE(r);
    // The message names the key that holds the text, not the vault it belongs to.
    EXPECT_EQ(r.error().message(), "text in `name` is not valid UTF-8");
}

}  // namespace
}  // namespace vorlinth_domain::json
