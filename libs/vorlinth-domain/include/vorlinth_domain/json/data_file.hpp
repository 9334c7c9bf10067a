#pragma once

#include <string>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_domain/records.hpp"
#include "vorlinth_domain/uuid.hpp"

// The JSON form of the data file's records: one table per record drives both
// the reader and the writer. The whole document is read with
// read_document<AppData>() and written with write_document() (or
// read_app_data() / write_app_data() below).
namespace vorlinth_domain::json {

// UUIDs are written lower-case and hyphenated and read in any of the four
// forms that Uuid::parse accepts.
template <>
struct Codec<Uuid> {
    static Result<void> read(Cursor& c, Uuid& out);
    static void write(Writer& w, const Uuid& value);
};

// Internally tagged: {"kind": ..., fields...}, the tag written first but read
// anywhere, or [kind, fields...].
template <>
struct Codec<HostAuthentication> {
    static Result<void> read(Cursor& c, HostAuthentication& out);
    static void write(Writer& w, const HostAuthentication& value);
};

template <>
struct Codec<SshSessionMode> {
    static Result<void> read(Cursor& c, SshSessionMode& out);
    static void write(Writer& w, const SshSessionMode& value);
};

// Externally tagged: "Password", or {"PrivateKey": {...}}.
template <>
struct Codec<IdentityKind> {
    static Result<void> read(Cursor& c, IdentityKind& out);
    static void write(Writer& w, const IdentityKind& value);
};

#define VORLINTH_JSON_RECORD(R)                                     \
    template <>                                                     \
    struct RecordFields<R> {                                        \
        static constexpr std::string_view expecting = "struct " #R; \
        static std::span<const Field<R>> fields();                  \
    }

VORLINTH_JSON_RECORD(AppData);
VORLINTH_JSON_RECORD(Vault);
VORLINTH_JSON_RECORD(VaultMember);
VORLINTH_JSON_RECORD(Group);
VORLINTH_JSON_RECORD(Tag);
VORLINTH_JSON_RECORD(Host);
VORLINTH_JSON_RECORD(HostAppearance);
VORLINTH_JSON_RECORD(ProxyConfig);
VORLINTH_JSON_RECORD(CloudOrigin);
VORLINTH_JSON_RECORD(WorkspaceStartup);
VORLINTH_JSON_RECORD(EnvironmentVariable);
VORLINTH_JSON_RECORD(Identity);
VORLINTH_JSON_RECORD(VaultIssuer);
VORLINTH_JSON_RECORD(SshKeyMetadata);
VORLINTH_JSON_RECORD(ForwardRule);
VORLINTH_JSON_RECORD(SnippetPackage);
VORLINTH_JSON_RECORD(Snippet);
VORLINTH_JSON_RECORD(SnippetVariable);
VORLINTH_JSON_RECORD(SessionLogSettings);
VORLINTH_JSON_RECORD(SessionLog);
VORLINTH_JSON_RECORD(RecentHost);

#undef VORLINTH_JSON_RECORD

// The data file or a sync payload: one AppData document, nothing but
// whitespace after it.
Result<AppData> read_app_data(std::string_view document);

// Appends the data set in the given layout. Fails only when a text is not
// valid UTF-8, since such a file could not be read back.
Result<void> write_app_data(const AppData& data, std::string& out, Layout layout);
// The same, handing the text to `drain` in pieces of about `piece` bytes as it
// goes; the last piece stays in `out`.
Result<void> write_app_data(const AppData& data, std::string& out, Layout layout, std::size_t piece,
                            std::function<void(std::string&)> drain);

}  // namespace vorlinth_domain::json
