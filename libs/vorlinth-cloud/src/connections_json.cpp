/*
 * Reads and writes the connections file as JSON. Tables of fields describe each record once and
 * drive both directions, with a key and the functions that read, write or fill in a member.
 * Members that need special treatment, such as the provider and the credential, have hand-written
 * functions in their rows. The two functions at the end start with the file's table, which leads
 * to the connection table and from there to the credential.
 */
#include <array>
#include <limits>
#include <span>

#include "vorlinth_cloud/connections_file.hpp"
#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_domain/json/tagged.hpp"
#include "vorlinth_domain/json/text_cursor.hpp"

// The connections file is read field by field through the domain's JSON
// reader, which refuses a key given twice. Every object must be an object:
// the reader's array form of records is not a form of this file.
namespace vorlinth_cloud {
namespace {

namespace json = vorlinth_domain::json;
using json::Cursor;
using json::Field;
using json::Result;
using json::ValueKind;

// A position in this list is cast to CloudProvider, so the order must follow the enum. Writing
// takes its texts from provider_json_text instead; both tables must hold the same words, or a
// saved file could not be loaded.
constexpr std::array<std::string_view, 3> kConnectionsProviderTexts{"aws", "digitalocean", "azure"};
// Tied to AddressPreference in the same way, with address_json_text as the writing side.
constexpr std::array<std::string_view, 2> kConnectionsAddressTexts{"public_first", "private_first"};
// Positions here are the case numbers in read_credential, while writing uses
// Credential::kind_name.
constexpr std::array<std::string_view, 5> kConnectionsKindTexts{"profile", "keys", "token", "azure_cli",
                                                                "service_principal"};

// A record that must be written as an object.
template <class R>
Result<void> read_connections_object(Cursor& c, R& out, std::span<const Field<R>> fields,
                                     std::string_view expecting) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::Object) return std::unexpected(c.invalid_type(expecting));
    return json::read_record<R>(c, out, fields, expecting);
}

// A text out of a fixed list, given as a plain string only.
Result<std::size_t> read_connections_name(Cursor& c, std::span<const std::string_view> names) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::String) return std::unexpected(c.invalid_type("a string"));
    // Made before the read moves the cursor on, and given its description only once the text turns
    // out not to be in the list.
    vorlinth_domain::JsonError at = c.error("");
    std::string scratch;
    const std::string_view text = VL_JSON_TRY(c.read_string_view(scratch));
    // Only an exact match counts: "AWS" is not "aws" and gives an error, not the default provider.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) return i;
    at.description = json::messages::unknown_variant(text, names);
    return std::unexpected(at);
}

// ---- the credential --------------------------------------------------------

constexpr Field<Credential::Profile> kProfileFields[] = {
    json::required<&Credential::Profile::name>("name"),
};
// Lists all that the file holds for this kind; a member without a row is neither read nor written.
constexpr Field<Credential::Keys> kKeysFields[] = {
    json::required<&Credential::Keys::access_key_id>("access_key_id"),
};
constexpr Field<Credential::ServicePrincipal> kPrincipalFields[] = {
    json::required<&Credential::ServicePrincipal::tenant_id>("tenant_id"),
    json::required<&Credential::ServicePrincipal::client_id>("client_id"),
};

// The kind decides which members to expect but may come after them in the object. The object is
// therefore buffered first, the tag split off, and the rest read according to it. The credential
// in out changes only after the body has been read without error.
Result<void> read_credential(Cursor& c, Credential& out) {
    constexpr std::string_view expecting = "internally tagged enum Credential";
    if (VL_JSON_TRY(c.peek()) != ValueKind::Object) return std::unexpected(c.invalid_type(expecting));
    json::Node node = VL_JSON_TRY(json::buffer_tagged(c, expecting));
    json::Tagged tagged = VL_JSON_TRY(json::split_tag(node));
    switch (VL_JSON_TRY(json::tag_index(*tagged.tag, kConnectionsKindTexts))) {
        case 0: {
            Credential::Profile profile;
            VL_JSON_CHECK(json::read_tagged_body<Credential::Profile>(tagged, profile, kProfileFields,
                                                                      "struct variant Credential::Profile"));
            out.value = std::move(profile);
            break;
        }
        case 1: {
            Credential::Keys keys;
            VL_JSON_CHECK(
                json::read_tagged_body<Credential::Keys>(tagged, keys, kKeysFields, "struct variant Credential::Keys"));
            out.value = std::move(keys);
            break;
        }
        case 2:
            // This kind has no members in the file, so there is a body to check but nothing to
            // fill.
            VL_JSON_CHECK(json::check_unit_body(tagged));
            out.value = Credential::Token{};
            break;
        case 3:
            VL_JSON_CHECK(json::check_unit_body(tagged));
            out.value = Credential::AzureCli{};
            break;
        // Stands for index 4, "service_principal". A further kind in the list needs its own case,
        // or it would be read as a service principal.
        default: {
            Credential::ServicePrincipal principal;
            VL_JSON_CHECK(json::read_tagged_body<Credential::ServicePrincipal>(
                tagged, principal, kPrincipalFields, "struct variant Credential::ServicePrincipal"));
            out.value = std::move(principal);
            break;
        }
    }
    return {};
}

// Adds the members to the object that write_credential has already opened, after its "kind" key.
template <class V>
void write_credential_fields(json::Writer& w, const V& variant, std::span<const Field<V>> fields) {
    for (const auto& f : fields) {
        w.key(f.key);
        f.write(w, variant);
    }
}

// Token and AzureCli match none of the branches below, so their object holds the kind alone, as in
// {"kind": "token"}.
void write_credential(json::Writer& w, const Credential& credential) {
    w.begin_object();
    w.key("kind");
    w.string(credential.kind_name());
    if (const auto* profile = credential.get_if<Credential::Profile>())
        write_credential_fields<Credential::Profile>(w, *profile, kProfileFields);
    else if (const auto* keys = credential.get_if<Credential::Keys>())
        write_credential_fields<Credential::Keys>(w, *keys, kKeysFields);
    else if (const auto* principal = credential.get_if<Credential::ServicePrincipal>())
        write_credential_fields<Credential::ServicePrincipal>(w, *principal, kPrincipalFields);
    w.end_object();
}

// ---- the connection --------------------------------------------------------

template <auto M>
void fill_connection_default(Connection& r) {
    // Takes the value from a freshly made Connection, so the defaults live in the struct and are
    // not repeated here.
    r.*M = Connection{}.*M;
}

void fill_connection_id(Connection& r) {
    // Each entry without an id gets a new one at each load, so two such entries do not end up
    // sharing one. Because cloud_secret_account builds on the id, the new id has to be saved for
    // the same secret to be found after the next load.
    r.id = vorlinth_domain::Uuid::new_v4();
}

Result<void> read_connection_provider(Cursor& c, Connection& r) {
    r.provider = static_cast<CloudProvider>(VL_JSON_TRY(read_connections_name(c, kConnectionsProviderTexts)));
    return {};
}
void write_connection_provider(json::Writer& w, const Connection& r) {
    w.string(provider_json_text(r.provider));
}

Result<void> read_connection_address(Cursor& c, Connection& r) {
    r.address = static_cast<AddressPreference>(VL_JSON_TRY(read_connections_name(c, kConnectionsAddressTexts)));
    return {};
}
void write_connection_address(json::Writer& w, const Connection& r) {
    w.string(address_json_text(r.address));
}

Result<void> read_connection_credential(Cursor& c, Connection& r) {
    return read_credential(c, r.credential);
}
void write_connection_credential(json::Writer& w, const Connection& r) {
    write_credential(w, r.credential);
}

// A signed 64-bit number of milliseconds, or null.
Result<void> read_connection_last_sync(Cursor& c, Connection& r) {
    const ValueKind kind = VL_JSON_TRY(c.peek());
    if (kind == ValueKind::Null) {
        VL_JSON_CHECK(c.read_null());
        r.last_sync_ms.reset();
        return {};
    }
    if (kind != ValueKind::Number) return std::unexpected(c.invalid_type("i64"));
    vorlinth_domain::JsonError at = c.error("");
    const json::Number number = VL_JSON_TRY(c.read_number());
    switch (number.kind) {
        case json::Number::Kind::Negative:
            r.last_sync_ms = number.negative_value;
            return {};
        case json::Number::Kind::Unsigned:
            // The range is tested before the cast: 9223372036854775807 is accepted, and
            // 9223372036854775808 gives an invalid value error.
            if (number.unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                r.last_sync_ms = static_cast<std::int64_t>(number.unsigned_value);
                return {};
            }
            at.description = json::messages::invalid_value(number.found(), "i64");
            return std::unexpected(at);
        // Leaves the switch to be reported as a wrong type, whereas a whole number that is too
        // large is reported as a wrong value.
        case json::Number::Kind::Float:
            break;
    }
    at.description = json::messages::invalid_type(number.found(), "i64");
    return std::unexpected(at);
}
void write_connection_last_sync(json::Writer& w, const Connection& r) {
    if (r.last_sync_ms)
        w.integer(*r.last_sync_ms);
    else
        w.null();
}
bool connection_last_sync_present(const Connection& r) {
    return r.last_sync_ms.has_value();
}

using json::Absent;
using json::InArray;
using json::Missing;

// Provider, credential, address and last_sync_ms are spelled out because they need their own read
// and write functions; the helpers cover the rest. Rows that name fill_connection_default, such as
// the port, fall back to the struct's own starting value.
constexpr Field<Connection> kConnectionFields[] = {
    json::defaulted<&Connection::id>("id", &fill_connection_id),
    json::defaulted<&Connection::name>("name"),
    {"provider", Missing::Default, false, Absent::Null, &read_connection_provider, &write_connection_provider, nullptr,
     &fill_connection_default<&Connection::provider>},
    {"credential", Missing::Default, false, Absent::Null, &read_connection_credential, &write_connection_credential,
     nullptr, &fill_connection_default<&Connection::credential>},
    json::defaulted<&Connection::regions>("regions"),
    json::defaulted<&Connection::all_regions>("all_regions"),
    {"address", Missing::Default, false, Absent::Null, &read_connection_address, &write_connection_address, nullptr,
     &fill_connection_default<&Connection::address>},
    json::defaulted<&Connection::username>("username", &fill_connection_default<&Connection::username>),
    json::defaulted<&Connection::port>("port", &fill_connection_default<&Connection::port>),
    json::defaulted<&Connection::tag_keys>("tag_keys"),
    json::optional<&Connection::group_id>("group_id", Absent::Null, InArray::Optional),
    json::defaulted<&Connection::subscription>("subscription"),
    {"last_sync_ms", Missing::None, false, Absent::Null, &read_connection_last_sync, &write_connection_last_sync,
     &connection_last_sync_present, &fill_connection_default<&Connection::last_sync_ms>},
    json::optional<&Connection::last_error>("last_error", Absent::Null, InArray::Optional),
};

Result<void> read_connection_list(Cursor& c, Connections& r) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::Array) return std::unexpected(c.invalid_type("a sequence"));
    VL_JSON_CHECK(c.begin_array());
    r.connections.clear();
    // Each entry is appended first and then read in place. One bad entry ends the read with an
    // error, and the caller of deserialize_cloud_connections_file then gets no list at all, not
    // the entries before it.
    while (VL_JSON_TRY(c.next_element()))
        VL_JSON_CHECK(read_connections_object<Connection>(c, r.connections.emplace_back(), kConnectionFields,
                                                          "struct Connection"));
    return {};
}
void write_connection_list(json::Writer& w, const Connections& r) {
    w.begin_array();
    for (const auto& connection : r.connections)
        json::write_record<Connection>(w, connection, kConnectionFields);
    w.end_array();
}

void fill_connections_version(Connections& r) {
    // A file that gives no version counts as version 1.
    r.version = 1;
}

constexpr Field<Connections> kConnectionsFileFields[] = {
    json::defaulted<&Connections::version>("version", &fill_connections_version),
    {"connections", Missing::Default, false, Absent::Null, &read_connection_list, &write_connection_list, nullptr,
     &json::detail::reset_member<&Connections::connections>},
};

}  // namespace

std::expected<Connections, vorlinth_domain::JsonError> deserialize_cloud_connections_file(std::string_view bytes) {
    json::TextCursor cursor(bytes);
    Connections file;
    VL_JSON_CHECK(read_connections_object<Connections>(cursor, file, kConnectionsFileFields, "struct Connections"));
    VL_JSON_CHECK(cursor.finish());
    return file;
}

std::expected<std::string, vorlinth_domain::JsonError> serialize_cloud_connections_file(const Connections& file) {
    std::string out;
    json::Writer writer(out, json::Layout::Pretty, "  ");
    json::write_record<Connections>(writer, file, kConnectionsFileFields);
    // The writer keeps an error until it is asked, so one check after the whole record is enough.
    // On failure the text collected so far is dropped.
    if (!writer.ok()) return std::unexpected(*writer.error());
    return out;
}

}  // namespace vorlinth_cloud
