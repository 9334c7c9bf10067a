/*
 * Pins the exact messages that the data file's records give for bad JSON, and which short or
 * unusual forms still read. All tests but the last are built round a table of cases: a case holds
 * the reader for its record type, the JSON text and the expected result, where "ok" stands for a
 * successful read. Four tables go through read_document, whose messages end in a line and column;
 * the fifth goes through nlohmann's parser and from_value, whose messages name no place. The last
 * test feeds in deep nesting and broken strings. The expected lengths and columns follow the
 * records' field tables, so a new field can change them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "vorlinth_domain/json/data_file.hpp"

namespace vorlinth_domain::json {
namespace {

// Reduces a read to one string, so that success and failure are compared alike. The record itself
// is dropped: an "ok" case proves that the text is accepted, not what it was read as.
template <class R>
std::string text_message(std::string_view text) {
    auto r = read_document<R>(text);
    return r ? "ok" : r.error().message();
}

// Goes through a parsed tree, so the text has to be well-formed: nlohmann's parse throws on
// anything else, and the test would fail by exception instead of by message. The tree has no line
// or column to report, and it holds its keys sorted, one value for each.
template <class R>
std::string value_message(std::string_view text) {
    auto r = from_value<R>(nlohmann::json::parse(text));
    return r ? "ok" : r.error().message();
}

// The function pointer lets one table mix record types, since text_message<Host> and
// text_message<Tag> share a signature. The strings are owned because some texts are joined at run
// time, like host19 + ",null]", and a view of such a temporary would dangle.
struct Case {
    std::string (*read)(std::string_view);
    std::string text;
    std::string message;
};

// A macro, since the compiler joins neighbouring string literals but not a literal and a constant.
// The JSON quotes are part of it, so it adds 38 characters: in "[" U "]" the closing bracket is
// column 40, the place that the one-value Vault case expects.
#define U "\"00000000-0000-0000-0000-000000000001\""
// The object is left open, so a case adds its own keys and the closing brace. The text is 154
// characters long: when a case appends `,"port":65536}`, the comma is column 155 and the second
// key column 156, where the duplicate is reported before its value is looked at. A longer or
// shorter value here moves the columns of the cases built on it, the recursion limit's included.
#define HOST_START \
    "{\"id\":" U ",\"vault_id\":" U ",\"name\":\"n\",\"address\":\"a\",\"port\":22,\"username\":\"u\",\"tags\":[]"

// JSON text: the exact message with its place.
TEST(DataFileJsonErrors, ShortTextsGiveExactMessagesWithTheirPlace) {
    // The place depends on the fault. A value of the wrong type or range is placed at its first
    // character, column 9 in `{"port":65536}`. A missing key is known at the end of the object, so
    // its place is the closing brace; a short array is placed at its closing bracket. Text that
    // stops early is placed one past its end: `[26,[],[],[],[]` has 15 characters and fails at
    // column 16. A short array's length is the first absent position without a default: `[25, [],
    // []]` fills positions 0 to 2, position 3 has a default, so the message says 4.
    const Case cases[] = {
        // Root record.
        {text_message<AppData>, R"({"schema_version":25,"vaults":[],"identities":[]})",
         "missing field `groups` at line 1 column 49"},
        {text_message<AppData>, R"({"vaults":[],"groups":[],"hosts":[],"identities":[]})",
         "missing field `schema_version` at line 1 column 52"},
        {text_message<AppData>, "{\"schema_version\":25,\"vaults\":[],\"groups\":[],\"Hosts\":[],\"identities\":[]}",
         "missing field `hosts` at line 1 column 72"},
        {text_message<AppData>, "{\n  \"schema_version\": 25,\n  \"hosts\": [],\n  \"hosts\": []\n}",
         "duplicate field `hosts` at line 4 column 3"},
        {text_message<AppData>,
         R"({"schema_version":25,"vaults":[],"groups":[],"hosts":[],"identities":[],"tags":null})",
         "invalid type: null, expected a sequence at line 1 column 80"},
        {text_message<AppData>, "[25, [], []]",
         "invalid length 4, expected struct AppData with 12 elements at line 1 column 12"},
        {text_message<AppData>, "[]", "invalid length 0, expected struct AppData with 12 elements at line 1 column 2"},
        {text_message<AppData>,
         "[25,[],[],[],[],[],[],[],[],{\"enabled\":true,\"retentionDays\":1,\"maxEntries\":1},[],[],[]]",
         "trailing characters at line 1 column 85"},
        {text_message<AppData>, "[-1]", "invalid value: integer `-1`, expected u32 at line 1 column 2"},
        {text_message<AppData>, "[1.5]", "invalid type: floating point `1.5`, expected u32 at line 1 column 2"},
        {text_message<AppData>, "[\"25\"]", "invalid type: string \"25\", expected u32 at line 1 column 2"},
        {text_message<AppData>, "[4294967296]", "invalid value: integer `4294967296`, expected u32 at line 1 column 2"},
        {text_message<AppData>, "\xEF\xBB\xBF[26,[],[],[],[],[]]", "expected value at line 1 column 1"},
        {text_message<AppData>, "[26,[],[],[],[],[]] {}", "trailing characters at line 1 column 21"},
        {text_message<AppData>, "null", "invalid type: null, expected struct AppData at line 1 column 1"},
        {text_message<AppData>, "", "EOF while parsing a value at line 1 column 1"},
        {text_message<AppData>, "[26,[],[],[],[]", "EOF while parsing a list at line 1 column 16"},
        {text_message<AppData>, "[26,[],[],[],[],[],[],[],[],{},[],[]]", "missing field `enabled` at line 1 column 30"},
        // Host: first missing key in table order; value errors come first.
        {text_message<Host>, "{\"id\":" U ",\"vault_id\":" U ",\"name\":\"n\",\"port\":22,\"username\":\"u\"}",
         "missing field `address` at line 1 column 131"},
        {text_message<Host>, "{\"id\":" U ",\"port\":\"22\"}",
         "invalid type: string \"22\", expected u16 at line 1 column 53"},
        {text_message<Host>, HOST_START ",\"port\":65536}", "duplicate field `port` at line 1 column 156"},
        {text_message<Host>, "{\"port\":65536}", "invalid value: integer `65536`, expected u16 at line 1 column 9"},
        {text_message<Host>, "{\"port\":-1}", "invalid value: integer `-1`, expected u16 at line 1 column 9"},
        {text_message<Host>, "{\"port\":22.0}", "invalid type: floating point `22.0`, expected u16 at line 1 column 9"},
        {text_message<Host>, "{\"group_id\":\"\"}",
         "UUID parsing failed: invalid length: expected 32 hex digits, 36 characters with hyphens, a braced or a "
         "`urn:uuid:` form, found 0 characters at line 1 column 13"},
        {text_message<Host>, "{\"group_id\":5}",
         "invalid type: integer `5`, expected a formatted UUID string at line 1 column 13"},
        {text_message<Host>,
         "[" U "," U ",null,\"n\",\"a\",22,\"u\",{\"kind\":\"standard\"},[],false,"
         "{\"icon\":\"server\",\"color\":\"green\"},false,false,false,false,null,null,false,false]",
         "invalid length 19, expected struct Host with 32 elements at line 1 column 208"},
        {text_message<Host>, "[]", "invalid length 0, expected struct Host with 32 elements at line 1 column 2"},
        {text_message<Host>, "5", "invalid type: integer `5`, expected struct Host at line 1 column 1"},
        // Enums: exact, case-sensitive names.
        {text_message<Host>, "{\"terminal_theme\":\"HighContrast\"}",
         "unknown variant `HighContrast`, expected one of `workspace`, `midnight`, `light`, `highContrast`, `system` "
         "at line 1 column 19"},
        {text_message<Host>, "{\"appearance\":{\"icon\":null}}", "expected value at line 1 column 23"},
        {text_message<Host>, "{\"appearance\":{\"icon\":\"server\",\"note\":1}}",
         "missing field `color` at line 1 column 40"},
        {text_message<Vault>, "{\"kind\":\"Team\"}",
         "unknown variant `Team`, expected `personal` or `team` at line 1 column 9"},
        {text_message<Vault>, "{\"kind\":null}", "expected value at line 1 column 9"},
        {text_message<Vault>, "{\"kind\":{\"team\":1}}",
         "invalid type: integer `1`, expected unit at line 1 column 17"},
        {text_message<Vault>, "{\"kind\":{}}", "expected value at line 1 column 10"},
        {text_message<Vault>, "{\"keyEpoch\":null}", "invalid type: null, expected u64 at line 1 column 13"},
        {text_message<Vault>, "{\"keyEpoch\":1.5}",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 13"},
        {text_message<VaultMember>, "{\"role\":\"admin\"}",
         "unknown variant `admin`, expected one of `owner`, `editor`, `viewer` at line 1 column 9"},
        {text_message<VaultMember>, "{\"id\":" U ",\"email\":\"e\",\"role\":\"owner\"}",
         "missing field `status` at line 1 column 72"},
        {text_message<VaultMember>, "[" U ",\"e\",\"owner\"]",
         "invalid length 3, expected struct VaultMember with 4 elements at line 1 column 52"},
        {text_message<Tag>, "[" U "," U ",\"t\",4]", "trailing characters at line 1 column 84"},
        {text_message<Tag>, "{\"id\":" U ",\"vault_id\":" U ",\"Name\":\"t\"}",
         "missing field `name` at line 1 column 106"},
        {text_message<RecentHost>, "{\"protocol\":\"SSH\"}",
         "unknown variant `SSH`, expected one of `ssh`, `mosh`, `telnet` at line 1 column 13"},
        {text_message<ForwardRule>, "{\"kind\":\"Local\"}",
         "unknown variant `Local`, expected one of `local`, `remote`, `dynamic` at line 1 column 9"},
        {text_message<ForwardRule>, "{\"bindPort\":70000}",
         "invalid value: integer `70000`, expected u16 at line 1 column 13"},
        {text_message<ProxyConfig>, "{\"kind\":\"socks\"}",
         "unknown variant `socks`, expected `httpConnect` or `socks5` at line 1 column 9"},
        {text_message<Group>, "{\"proxy_mode\":\"Direct\"}",
         "unknown variant `Direct`, expected one of `inherit`, `direct`, `proxy` at line 1 column 15"},
        {text_message<Group>, "{\"proxy_mode\":null}", "expected value at line 1 column 15"},
        {text_message<Group>, "[" U "," U ",null,\"g\",null,null]",
         "invalid length 6, expected struct Group with 17 elements at line 1 column 98"},
        {text_message<Group>, "{\"port\":22.5}",
         "invalid type: floating point `22.5`, expected u16 at line 1 column 9"},
        {text_message<SnippetVariable>, "{\"kind\":\"Text\"}",
         "unknown variant `Text`, expected one of `text`, `secret`, `choice` at line 1 column 9"},
        {text_message<SnippetVariable>, "{\"kind\":{\"choice\":1}}",
         "invalid type: integer `1`, expected unit at line 1 column 19"},
        {text_message<Snippet>, "{\"variables\":null}", "invalid type: null, expected a sequence at line 1 column 14"},
        {text_message<Snippet>, "[" U "," U ",null,\"n\",\"d\"]",
         "invalid length 5, expected struct Snippet with 7 elements at line 1 column 92"},
        {text_message<SessionLog>, "{\"exitCode\":4294967296}",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 13"},
        {text_message<SessionLog>, "{\"startedAtMs\":18446744073709551616}",
         "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 16"},
        {text_message<SessionLog>, "{\"comment\":null}", "invalid type: null, expected a string at line 1 column 12"},
        {text_message<SessionLogSettings>, "{\"enabled\":true,\"retentionDays\":30}",
         "missing field `maxEntries` at line 1 column 35"},
        {text_message<CloudOrigin>, "{\"missing\":null}", "invalid type: null, expected a boolean at line 1 column 12"},
        {text_message<WorkspaceStartup>, "{\"shell\":null}", "expected value at line 1 column 10"},
        {text_message<EnvironmentVariable>, "[\"LANG\"]",
         "invalid length 1, expected struct EnvironmentVariable with 2 elements at line 1 column 8"},
        {text_message<Identity>, "[" U "," U ",\"n\",null]",
         "invalid length 4, expected struct Identity with 8 elements at line 1 column 88"},
        {text_message<Identity>, "{\"id\":" U "}", "missing field `name` at line 1 column 45"},
        {text_message<Identity>, "{\"vault_id\":null}",
         "invalid type: null, expected a formatted UUID string at line 1 column 13"},
        {text_message<Identity>, "{\"agent_backend\":3}", "expected value at line 1 column 18"},
        {text_message<Identity>, "{\"agent_backend\":{}}", "expected value at line 1 column 19"},
        {text_message<Identity>, "{\"agent_backend\":\"OpenSSH\"}",
         "unknown variant `OpenSSH`, expected one of `auto`, `openSsh`, `pageant` at line 1 column 18"},
        {text_message<SshKeyMetadata>,
         "{\"algorithm\":\"a\",\"fingerprint\":\"f\",\"publicKey\":\"p\",\"encrypted\":true}",
         "missing field `managed` at line 1 column 68"},
    };
    // Numbers are judged by form before range. An integer outside the range is an invalid value,
    // as 4294967296 (2^32) is for u32, while 22.0 is an invalid type although it is whole.
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds, so it counts
    // as floating point and gets the type message, with its digits rounded. EXPECT_EQ goes on
    // after a mismatch, and the printed text tells which case it was.
    for (const auto& c : cases)
        EXPECT_EQ(c.read(c.text), c.message) << c.text;
}

// The identity kinds: variant names alone or as the only key of an object.
TEST(DataFileJsonErrors, IdentityKinds) {
    // The variants come in three shapes. Password and Agent carry nothing, so the bare name or a
    // null value will do. PrivateKey, Certificate and WindowsHello carry fields, given as an
    // object or an array, and refuse the bare name. VaultCertificate wraps a whole VaultIssuer
    // record: `{}` and `[]` read because that record has no required field, while null is refused
    // as the wrong type for it.
    const Case cases[] = {
        {text_message<IdentityKind>, "\"Password\"", "ok"},
        {text_message<IdentityKind>, "{\"Agent\":null}", "ok"},
        {text_message<IdentityKind>, "{\"PrivateKey\":{\"path\":\"k\",\"extra\":1}}", "ok"},
        {text_message<IdentityKind>, "{\"Certificate\":[\"k\",\"c\"]}", "ok"},
        {text_message<IdentityKind>, "{\"VaultCertificate\":{}}", "ok"},
        {text_message<IdentityKind>, "{\"VaultCertificate\":[]}", "ok"},
        {text_message<IdentityKind>, "\"PrivateKey\"",
         "invalid type: unit variant, expected struct variant at line 1 column 1"},
        {text_message<IdentityKind>, "\"WindowsHello\"",
         "invalid type: unit variant, expected struct variant at line 1 column 1"},
        {text_message<IdentityKind>, "\"VaultCertificate\"",
         "invalid type: unit variant, expected newtype variant at line 1 column 1"},
        {text_message<IdentityKind>, "\"privateKey\"",
         "unknown variant `privateKey`, expected one of `Password`, `PrivateKey`, `Certificate`, `Agent`, "
         "`WindowsHello`, `VaultCertificate` at line 1 column 1"},
        {text_message<IdentityKind>, "{\"PrivateKey\":{}}", "missing field `path` at line 1 column 16"},
        {text_message<IdentityKind>, "{\"Certificate\":{\"key_path\":\"k\"}}",
         "missing field `certificate_path` at line 1 column 31"},
        {text_message<IdentityKind>, "{\"WindowsHello\":[]}",
         "invalid length 0, expected struct variant IdentityKind::WindowsHello with 1 element at line 1 column 18"},
        {text_message<IdentityKind>, "{\"PrivateKey\":5}",
         "invalid type: integer `5`, expected struct variant IdentityKind::PrivateKey at line 1 column 15"},
        {text_message<IdentityKind>, "{\"PrivateKey\":{\"path\":\"a\"},\"Agent\":null}",
         "expected value at line 1 column 27"},
        {text_message<IdentityKind>, "{\"Password\":1}",
         "invalid type: integer `1`, expected unit at line 1 column 13"},
        {text_message<IdentityKind>, "{\"VaultCertificate\":null}",
         "invalid type: null, expected struct VaultIssuer at line 1 column 21"},
        {text_message<IdentityKind>, "{}", "expected value at line 1 column 2"},
        {text_message<IdentityKind>, "5", "expected value at line 1 column 1"},
        {text_message<IdentityKind>, "null", "expected value at line 1 column 1"},
    };
    // A second key is refused at the comma before it: in
    // `{"PrivateKey":{"path":"a"},"Agent":null}` the inner object ends at column 26 and the error
    // is at 27. Names match by exact case, so "privateKey" is unknown here although other enums of
    // the data file use such lower-case first letters.
    for (const auto& c : cases)
        EXPECT_EQ(c.read(c.text), c.message) << c.text;
}

// HostAuthentication and SshSessionMode: "kind" read anywhere, fields from the buffered object.
TEST(DataFileJsonErrors, TaggedHostAuthenticationAndSessionMode) {
    // Faults of the whole object, such as a missing `kind` or `backend`, are placed at its start,
    // column 1, and not at the closing brace as for plain records. A bad value inside keeps its
    // own place, column 27 for the backend. It is worded as for a parsed value, though: a backend
    // of 3 gives "expected string or map", where Identity's agent_backend, read straight from
    // text, gives "expected value".
    const Case cases[] = {
        {text_message<HostAuthentication>, "{\"backend\":\"pageant\",\"note\":[1],\"kind\":\"securityKey\"}", "ok"},
        {text_message<HostAuthentication>, "[\"agent\",\"openSsh\",null]", "ok"},
        {text_message<HostAuthentication>, "[\"password\"]", "ok"},
        {text_message<HostAuthentication>, "{\"kind\":\"agent\",\"backend\":{\"pageant\":{}}}", "ok"},
        {text_message<HostAuthentication>, "\"password\"",
         "invalid type: string \"password\", expected internally tagged enum HostAuthentication at line 1 column 1"},
        {text_message<HostAuthentication>, "{\"backend\":\"auto\"}", "missing field `kind` at line 1 column 1"},
        {text_message<HostAuthentication>, "[]", "missing field `kind` at line 1 column 1"},
        {text_message<HostAuthentication>, "{\"kind\":\"agent\",\n \"kind\":\"agent\"}",
         "duplicate field `kind` at line 2 column 2"},
        {text_message<HostAuthentication>, "{\"kind\":5}",
         "invalid type: integer `5`, expected variant identifier at line 1 column 9"},
        {text_message<HostAuthentication>, "{\"kind\":\"Password\"}",
         "unknown variant `Password`, expected one of `password`, `askPassword`, `keyboardInteractive`, `agent`, "
         "`securityKey`, `identity` at line 1 column 9"},
        {text_message<HostAuthentication>, "{\"kind\":\"agent\"}", "missing field `backend` at line 1 column 1"},
        {text_message<HostAuthentication>, "{\"kind\":\"agent\",\"backend\":\"OpenSSH\"}",
         "unknown variant `OpenSSH`, expected one of `auto`, `openSsh`, `pageant` at line 1 column 27"},
        {text_message<HostAuthentication>, "{\"kind\":\"agent\",\"backend\":{}}",
         "invalid value: map, expected map with a single key at line 1 column 27"},
        {text_message<HostAuthentication>, "{\"kind\":\"agent\",\"backend\":3}",
         "invalid type: integer `3`, expected string or map at line 1 column 27"},
        {text_message<HostAuthentication>, "{\"kind\":\"agent\",\"backend\":{\"auto\":1}}",
         "invalid type: integer `1`, expected unit at line 1 column 35"},
        {text_message<HostAuthentication>, "{\"kind\":\"agent\",\"backend\":\"auto\",\"backend\":\"auto\"}",
         "duplicate field `backend` at line 1 column 34"},
        {text_message<HostAuthentication>, "{\"kind\":\"agent\",\"backend\":\"auto\",\"identity_fingerprint\":5}",
         "invalid type: integer `5`, expected a string at line 1 column 57"},
        {text_message<HostAuthentication>, "{\"kind\":\"identity\"}", "missing field `identity_id` at line 1 column 1"},
        {text_message<HostAuthentication>, "{\"kind\":\"identity\",\"identity_id\":\"zz\"}",
         "UUID parsing failed: invalid length: expected 32 hex digits, 36 characters with hyphens, a braced or a "
         "`urn:uuid:` form, found 2 characters at line 1 column 34"},
        {text_message<HostAuthentication>, "[\"password\",\"x\"]",
         "invalid length 1, expected 0 elements in sequence at line 1 column 1"},
        {text_message<HostAuthentication>, "[\"agent\",\"auto\"]",
         "invalid length 1, expected struct variant HostAuthentication::Agent with 2 elements at line 1 column 1"},
        {text_message<HostAuthentication>, "[\"securityKey\"]",
         "invalid length 0, expected struct variant HostAuthentication::SecurityKey with 2 elements at line 1 column "
         "1"},
        {text_message<HostAuthentication>, "[\"agent\",\"auto\",null,1]",
         "invalid length 3, expected 2 elements in sequence at line 1 column 1"},
        {text_message<HostAuthentication>, "[\"identity\"]",
         "invalid length 0, expected struct variant HostAuthentication::Identity with 1 element at line 1 column 1"},
        {text_message<SshSessionMode>, "{\"kind\":\"Tmux\"}",
         "unknown variant `Tmux`, expected `standard` or `tmux` at line 1 column 9"},
        {text_message<SshSessionMode>, "[\"tmux\",\"a\",\"b\"]",
         "invalid length 2, expected 1 element in sequence at line 1 column 1"},
        {text_message<SshSessionMode>, "{\"kind\":\"tmux\",\"session_name\":1}",
         "invalid type: integer `1`, expected a string at line 1 column 31"},
        {text_message<SshSessionMode>, "5",
         "invalid type: integer `5`, expected internally tagged enum SshSessionMode at line 1 column 1"},
        // A lone unit tag reads without buffering; anything more takes the full read.
        {text_message<HostAuthentication>, " {\n \"kind\" :\n \"keyboardInteractive\" } ", "ok"},
        {text_message<HostAuthentication>, "{\"kind\":\"pass\\u0077ord\"}", "ok"},
        {text_message<HostAuthentication>, "{\"kind\":\"password\",\"note\":1}", "ok"},
        {text_message<HostAuthentication>, "{\"kind\":\"password\",\"kind\":\"password\"}",
         "duplicate field `kind` at line 1 column 20"},
        {text_message<HostAuthentication>, "{\"kind\":\"password\",}", "trailing comma at line 1 column 20"},
        {text_message<HostAuthentication>, "{\"kind\":\"password\"", "EOF while parsing an object at line 1 column 19"},
        {text_message<HostAuthentication>, "{\"kind\":\"passwordx\"}",
         "unknown variant `passwordx`, expected one of `password`, `askPassword`, `keyboardInteractive`, `agent`, "
         "`securityKey`, `identity` at line 1 column 9"},
        {text_message<SshSessionMode>, "{\"kind\":\"standard\"}", "ok"},
        {text_message<SshSessionMode>, "{\"kind\":\"tmux\"}", "ok"},
        {text_message<SshSessionMode>, "{\"kind\":\"standard\"} x", "trailing characters at line 1 column 21"},
        // After a shortcut over several lines, later places still count them.
        {text_message<Host>, HOST_START ",\"authentication\":{\n\"kind\":\n\"password\"\n},\"favorite\":\"x\"}",
         "invalid type: string \"x\", expected a boolean at line 4 column 14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read(c.text), c.message) << c.text;
}

// Each record's shortest array reads. A shorter one names the first missing position that has no
// default: seven host values fail at 8 ("tags"), since position 7 has one.
TEST(DataFileJsonErrors, ShortestArrayForms) {
    // Nineteen values with the bracket left open. The twentieth, at position 19, has no default
    // and must be written even when null, so adding ",null]" gives the shortest host that reads;
    // closing the array right here fails with length 19.
    const std::string host19 =
        "[" U "," U
        ",null,\"n\",\"a\",22,\"u\",{\"kind\":\"standard\"},[],false,"
        "{\"icon\":\"server\",\"color\":\"green\"},false,false,false,false,null,null,false,false";
    // Together, the "ok" cases and the failures mark where a record's required positions end. For
    // a Group the seventh value is the last one needed, and the ten positions after it may be left
    // off. CloudOrigin, WorkspaceStartup and VaultIssuer read from an empty array, as each of
    // their positions has a default. A field added in front of a required one shifts these arrays
    // and breaks them.
    const Case cases[] = {
        {text_message<Host>, host19 + ",null]", "ok"},
        {text_message<Host>, "[" U "," U ",null,\"n\",\"a\",22,\"u\"]",
         "invalid length 8, expected struct Host with 32 elements at line 1 column 99"},
        {text_message<Group>, "[" U "," U ",null,\"g\",null,null,[]]", "ok"},
        {text_message<Identity>, "[" U "," U ",\"n\",null,\"Agent\"]", "ok"},
        {text_message<Identity>, "[" U "]",
         "invalid length 2, expected struct Identity with 8 elements at line 1 column 40"},
        {text_message<Vault>, "[" U ",\"v\"]", "ok"},
        {text_message<Vault>, "[" U "]", "invalid length 1, expected struct Vault with 5 elements at line 1 column 40"},
        {text_message<Snippet>, "[" U "," U ",null,\"n\",\"d\",\"s\"]", "ok"},
        {text_message<SnippetVariable>, "[\"n\",\"l\",\"text\",null]", "ok"},
        {text_message<SnippetVariable>, "[\"n\",\"l\",\"text\"]",
         "invalid length 3, expected struct SnippetVariable with 5 elements at line 1 column 16"},
        {text_message<SessionLog>, "[" U "," U "," U ",\"h\",1,2,null,\"r\",\"c\",false]", "ok"},
        {text_message<SessionLog>, "[" U "," U "," U ",\"h\",1,2,null,\"r\",\"c\"]",
         "invalid length 9, expected struct SessionLog with 12 elements at line 1 column 139"},
        {text_message<SessionLogSettings>, "[true,1]",
         "invalid length 2, expected struct SessionLogSettings with 3 elements at line 1 column 8"},
        {text_message<RecentHost>, "[" U ",5]", "ok"},
        {text_message<ProxyConfig>, "[\"socks5\",\"p\",0,null]", "ok"},
        {text_message<ProxyConfig>, "[\"socks5\",\"p\",0]",
         "invalid length 3, expected struct ProxyConfig with 4 elements at line 1 column 16"},
        {text_message<ForwardRule>, "[" U "," U ",\"f\",\"local\",\"h\",1,null,null,true,false]", "ok"},
        {text_message<ForwardRule>, "[" U "," U ",\"f\",\"local\",\"h\",1,null]",
         "invalid length 7, expected struct ForwardRule with 10 elements at line 1 column 102"},
        {text_message<SshKeyMetadata>, "[\"a\",\"f\",\"p\",true]",
         "invalid length 4, expected struct SshKeyMetadata with 5 elements at line 1 column 18"},
        {text_message<HostAppearance>, "[\"cloud\"]",
         "invalid length 1, expected struct HostAppearance with 2 elements at line 1 column 9"},
        {text_message<CloudOrigin>, "[]", "ok"},
        {text_message<WorkspaceStartup>, "[]", "ok"},
        {text_message<VaultIssuer>, "[]", "ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read(c.text), c.message) << c.text;

    // The table above shows merely that the short arrays are accepted, so two of them are read
    // again to see what the missing positions hold. The authentication and the theme are not among
    // the twenty values given, so they come from the defaults.
    auto host = read_document<Host>(host19 + ",null]");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->authentication, HostAuthentication{});
    EXPECT_EQ(host->terminal_theme, HostTerminalTheme::Workspace);
    EXPECT_EQ(host->cloud_origin, std::nullopt);
    auto group = read_document<Group>("[" U "," U ",null,\"g\",null,null,[]]");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->proxy_mode, GroupProxyMode::Inherit);
    // No list, as distinct from an empty one: a group that does not mention jump hosts is not the
    // same as a group that sets none.
    EXPECT_EQ(group->jump_host_ids, std::nullopt);
}

// A value that was parsed before: no place, and the parsed-value wording where it differs.
TEST(DataFileJsonErrors, ParsedValuesUseTheirOwnWording) {
    // Some inputs part from the text reader in more than wording. `{"PrivateKey":["k"]}` is
    // refused because a parsed value does not accept an array for a variant's fields, while the
    // text reader takes `{"Certificate":["k","c"]}`. A repeated `name` is no duplicate error here:
    // the 5 that came last is the one value left, and it fails as the wrong type. The short
    // AppData array gives the same length 4 as its text form, without the place.
    const Case cases[] = {
        {value_message<Tag>, "[" U "," U ",\"t\",4]", "invalid length 4, expected fewer elements in array"},
        {value_message<Vault>, "{\"id\":" U ",\"name\":\"v\",\"kind\":3}",
         "invalid type: integer `3`, expected string or map"},
        {value_message<Vault>, "{\"id\":" U ",\"name\":\"v\",\"kind\":null}",
         "invalid type: null, expected string or map"},
        {value_message<Vault>, "{\"id\":" U ",\"name\":\"v\",\"kind\":{}}",
         "invalid value: map, expected map with a single key"},
        {value_message<Vault>, "{\"id\":" U ",\"name\":\"v\",\"kind\":{\"team\":null}}", "ok"},
        {value_message<IdentityKind>, "{\"PrivateKey\":[\"k\"]}", "invalid type: sequence, expected struct variant"},
        {value_message<IdentityKind>, "{\"Password\":null,\"Agent\":null}",
         "invalid value: map, expected map with a single key"},
        {value_message<IdentityKind>, "3", "invalid type: integer `3`, expected string or map"},
        {value_message<Host>, "{\"port\":65536}", "invalid value: integer `65536`, expected u16"},
        // Keys are visited in byte order: "address" (missing) sorts before "port" (bad), yet missing keys come last.
        {value_message<Host>, "{\"id\":" U ",\"port\":\"x\"}", "invalid type: string \"x\", expected u16"},
        {value_message<HostAuthentication>, "{\"backend\":\"pageant\",\"kind\":\"securityKey\"}", "ok"},
        // A parsed tree holds one value per key, the last of repeated ones.
        {value_message<Vault>, "{\"id\":" U ",\"name\":\"v\",\"name\":5}",
         "invalid type: integer `5`, expected a string"},
        {value_message<AppData>, "[25,[],[]]", "invalid length 4, expected struct AppData with 12 elements"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.read(c.text), c.message) << c.text;
}

// Hostile input is refused or skipped without a crash.
TEST(DataFileJsonErrors, HostileInput) {
    std::string deep_unknown = R"({"schema_version":25,"vaults":[],"groups":[],"hosts":[],"identities":[],"x":)";
    // A million nested arrays under a key that the root record does not know. Skipping such a
    // value must not use a stack frame for each level, or this read would overflow the stack.
    deep_unknown += std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}";
    // Accepted, so the recursion limit checked further down does not apply to the skipped value of
    // an unknown key in a plain record.
    EXPECT_EQ(text_message<AppData>(deep_unknown), "ok");

    // The nesting is invalid from its second brace on: `{"x":` takes columns 1 to 5, the first
    // added brace is column 6, and column 7 holds a brace where a key must start. The read ends
    // there, long before the depth matters.
    std::string deep_unclosed = R"({"x":)" + std::string(1'000'000, '{');
    EXPECT_EQ(text_message<AppData>(deep_unclosed), "key must be a string at line 1 column 7");

    // Levels are counted from the root (1): root, "hosts", the host, its
    // authentication (buffered whole, so counted), then the arrays inside it.
    auto junk_at_depth = [](std::size_t arrays) {
        // The text before the arrays is 265 characters long: 70 up to the opening bracket of
        // "hosts", 154 for HOST_START and 41 from the comma to the colon after "x". The n-th array
        // therefore opens at column 265 + n.
        return std::string(R"({"schema_version":25,"vaults":[],"groups":[],"identities":[],"hosts":[)") + HOST_START +
               R"(,"authentication":{"kind":"password","x":)" + std::string(arrays, '[') + std::string(arrays, ']') +
               "}}]}";
    };
    // Four levels lie around the arrays, so 123 of them reach level 127, the deepest that is
    // accepted.
    EXPECT_EQ(text_message<AppData>(junk_at_depth(123)), "ok");
    // The 124th array would be level 128. It is refused at its opening bracket, column 265 + 124 =
    // 389, before the rest of the text is read.
    EXPECT_EQ(text_message<AppData>(junk_at_depth(124)), "recursion limit exceeded at line 1 column 389");

    // The same unknown key read without a host around it. The tagged object is buffered whole even
    // when it stands alone, so its 200 arrays run into the limit, unlike the skipped value in the
    // root record.
    std::string auth = "{\"kind\":\"password\",\"x\":" + std::string(200, '[') + std::string(200, ']') + "}";
    // The comparison covers the 24 characters of the message and leaves the place out, so this
    // case does not depend on the column.
    EXPECT_EQ(text_message<HostAuthentication>(auth).substr(0, 24), "recursion limit exceeded");

    // The first half of a surrogate pair has to be followed by a second escape. The escape fills
    // columns 10 to 15, and column 16 holds the closing quote instead.
    EXPECT_EQ(text_message<Tag>("{\"name\":\"\\ud800\"}"), "unexpected end of hex escape at line 1 column 16");
    // The halves are in the wrong order: a value from dc00 to dfff cannot start a pair. The error
    // comes right after the first escape, so the second one is not looked at.
    EXPECT_EQ(text_message<Tag>("{\"name\":\"\\udfff\\ud800\"}"),
              "lone leading surrogate in hex escape at line 1 column 16");
    // The byte c3 opens a two-byte UTF-8 sequence, but 28 is an opening parenthesis and no
    // continuation byte. The place is the byte that opens the sequence, column 10.
    EXPECT_EQ(text_message<Tag>("{\"name\":\"\xc3\x28\"}"), "invalid unicode code point at line 1 column 10");
    // Keys are checked as UTF-8 too, even one that matches no field and would otherwise be
    // skipped. The byte ff cannot occur in UTF-8, and it sits at column 5, after the brace, the
    // quote and "na".
    EXPECT_EQ(text_message<Tag>("{\"na\xffme\":1}"), "invalid unicode code point at line 1 column 5");
}

#undef HOST_START
#undef U

}  // namespace
}  // namespace vorlinth_domain::json
