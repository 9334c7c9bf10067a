/*
 * Reads and writes JSON for UUIDs and for three tagged unions. HostAuthentication and
 * SshSessionMode keep the variant name in a "kind" member beside the variant's fields; since that
 * member may come last, the value is buffered into a Node, split into tag and body, and the body
 * is then read through a field table. IdentityKind uses the name as the single key of an object,
 * or as a bare string, so it is read straight from the cursor. The read methods depend on the
 * order of the names in the kind_names arrays.
 */
#include <span>
#include <string>

#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/json/tagged.hpp"

// UUIDs and the three enums with data of the data file.
namespace vorlinth_domain::json {

Result<void> Codec<Uuid>::read(Cursor& c, Uuid& out) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::String) return std::unexpected(c.invalid_type("a formatted UUID string"));
    // The position is captured before the string is consumed, so a parse failure is reported at
    // the value and not behind it. The description is filled in once the parser's reason is known.
    JsonError at = c.error("");
    std::string scratch;
    const std::string_view text = VL_JSON_TRY(c.read_string_view(scratch));
    auto parsed = Uuid::parse(text);
    if (!parsed) {
        at.description = messages::uuid_parsing_failed(parsed.error());
        return std::unexpected(at);
    }
    out = *parsed;
    return {};
}

void Codec<Uuid>::write(Writer& w, const Uuid& value) {
    // chars must stay a named local, because the view passed to the writer points into it.
    const auto chars = value.hyphenated_chars();
    w.string(std::string_view(chars.data(), chars.size()));
}

namespace {

template <class V>
Result<void> read_agent_backend(Cursor& c, V& out) {
    return Codec<SshAgentBackend>::read(c, out.backend, EnumPlace::TaggedBody);
}

// Builds the table entry by hand so that its reader is read_agent_backend; writing and resetting
// go through the shared member helpers. The values are positional and must follow the order in
// which Field declares its members.
template <class V>
constexpr Field<V> backend_field() {
    return {"backend",
            Missing::Required,
            true,
            Absent::Null,
            &read_agent_backend<V>,
            &detail::write_member<&V::backend>,
            nullptr,
            &detail::reset_member<&V::backend>};
}

constexpr Field<HostAuthentication::Agent> kAgentFields[] = {
    backend_field<HostAuthentication::Agent>(),
    optional<&HostAuthentication::Agent::identity_fingerprint>("identity_fingerprint", Absent::Null, InArray::Required),
};
constexpr Field<HostAuthentication::SecurityKey> kSecurityKeyFields[] = {
    backend_field<HostAuthentication::SecurityKey>(),
    optional<&HostAuthentication::SecurityKey::identity_fingerprint>("identity_fingerprint", Absent::Null,
                                                                     InArray::Required),
};
constexpr Field<HostAuthentication::StoredIdentity> kStoredIdentityFields[] = {
    required<&HostAuthentication::StoredIdentity::identity_id>("identity_id"),
};
// Absent::Omit has to agree with the hand-written output in write, which leaves the key out when
// session_name is unset.
constexpr Field<SshSessionMode::Tmux> kTmuxFields[] = {
    optional<&SshSessionMode::Tmux::session_name>("session_name", Absent::Omit, InArray::Optional),
};

}  // namespace

Result<void> Codec<HostAuthentication>::read(Cursor& c, HostAuthentication& out) {
    // The common case, {"kind": "password"}, needs no buffering.
    const auto unit_names = std::span(HostAuthentication::kind_names).first(3);
    // No match becomes 3, which has no case, so control reaches the buffered path below. That path
    // reads the same value from its start, so it relies on take_lone_member leaving the cursor in
    // place when it finds nothing.
    switch (c.take_lone_member("kind", unit_names).value_or(unit_names.size())) {
        case 0:
            out.value = HostAuthentication::Password{};
            return {};
        case 1:
            out.value = HostAuthentication::AskPassword{};
            return {};
        case 2:
            out.value = HostAuthentication::KeyboardInteractive{};
            return {};
        default:
            break;
    }
    Node node = VL_JSON_TRY(buffer_tagged(c, "internally tagged enum HostAuthentication"));
    // tagged.tag points into node, so node must stay alive and unchanged while tagged is in use.
    Tagged tagged = VL_JSON_TRY(split_tag(node));
    // The case numbers are positions in kind_names, so reordering the names means renumbering here
    // and in the switch above. Cases 0 to 2 are still needed, for instance for the array form
    // ["password"].
    switch (VL_JSON_TRY(tag_index(*tagged.tag, HostAuthentication::kind_names))) {
        case 0:
            VL_JSON_CHECK(check_unit_body(tagged));
            out.value = HostAuthentication::Password{};
            break;
        case 1:
            VL_JSON_CHECK(check_unit_body(tagged));
            out.value = HostAuthentication::AskPassword{};
            break;
        case 2:
            VL_JSON_CHECK(check_unit_body(tagged));
            out.value = HostAuthentication::KeyboardInteractive{};
            break;
        case 3: {
            // The body is read into a local and moved to out after it succeeded, so a failed read
            // leaves out as it was.
            HostAuthentication::Agent agent;
            VL_JSON_CHECK(read_tagged_body<HostAuthentication::Agent>(tagged, agent, kAgentFields,
                                                                      "struct variant HostAuthentication::Agent"));
            out.value = std::move(agent);
            break;
        }
        case 4: {
            HostAuthentication::SecurityKey key;
            VL_JSON_CHECK(read_tagged_body<HostAuthentication::SecurityKey>(
                tagged, key, kSecurityKeyFields, "struct variant HostAuthentication::SecurityKey"));
            out.value = std::move(key);
            break;
        }
        // tag_index has already rejected unknown names, so this is a known name past index 4. A
        // further entry in kind_names needs its own case, or it would be read as StoredIdentity.
        default: {
            HostAuthentication::StoredIdentity stored;
            VL_JSON_CHECK(read_tagged_body<HostAuthentication::StoredIdentity>(
                tagged, stored, kStoredIdentityFields, "struct variant HostAuthentication::Identity"));
            out.value = stored;
            break;
        }
    }
    return {};
}

void Codec<HostAuthentication>::write(Writer& w, const HostAuthentication& value) {
    w.begin_object();
    w.key("kind");
    w.string(value.kind_name());
    if (const auto* agent = value.get_if<HostAuthentication::Agent>()) {
        // The key is written without asking whether the field is set, so an absent
        // identity_fingerprint still appears in the object. The table order is the output order.
        // Variants without data match no branch and consist of the kind member alone.
        for (const auto& f : kAgentFields) {
            w.key(f.key);
            f.write(w, *agent);
        }
    } else if (const auto* key = value.get_if<HostAuthentication::SecurityKey>()) {
        for (const auto& f : kSecurityKeyFields) {
            w.key(f.key);
            f.write(w, *key);
        }
    } else if (const auto* stored = value.get_if<HostAuthentication::StoredIdentity>()) {
        w.key("identity_id");
        Codec<Uuid>::write(w, stored->identity_id);
    }
    w.end_object();
}

Result<void> Codec<SshSessionMode>::read(Cursor& c, SshSessionMode& out) {
    if (c.take_lone_member("kind", std::span(SshSessionMode::kind_names).first(1))) {
        out.value = SshSessionMode::Standard{};
        return {};
    }
    Node node = VL_JSON_TRY(buffer_tagged(c, "internally tagged enum SshSessionMode"));
    Tagged tagged = VL_JSON_TRY(split_tag(node));
    // Index 0 is Standard; whatever else tag_index accepts is read as Tmux, so a third name would
    // need a branch of its own.
    if (VL_JSON_TRY(tag_index(*tagged.tag, SshSessionMode::kind_names)) == 0) {
        VL_JSON_CHECK(check_unit_body(tagged));
        out.value = SshSessionMode::Standard{};
        return {};
    }
    SshSessionMode::Tmux tmux;
    VL_JSON_CHECK(
        read_tagged_body<SshSessionMode::Tmux>(tagged, tmux, kTmuxFields, "struct variant SshSessionMode::Tmux"));
    out.value = std::move(tmux);
    return {};
}

void Codec<SshSessionMode>::write(Writer& w, const SshSessionMode& value) {
    w.begin_object();
    w.key("kind");
    w.string(value.kind_name());
    if (const auto* tmux = value.get_if<SshSessionMode::Tmux>(); tmux && tmux->session_name) {
        w.key("session_name");
        w.string(*tmux->session_name);
    }
    w.end_object();
}

// ---- IdentityKind ------------------------------------------------------------

namespace {

constexpr Field<IdentityKind::PrivateKey> kPrivateKeyFields[] = {
    required<&IdentityKind::PrivateKey::path>("path"),
};
constexpr Field<IdentityKind::Certificate> kCertificateFields[] = {
    required<&IdentityKind::Certificate::key_path>("key_path"),
    required<&IdentityKind::Certificate::certificate_path>("certificate_path"),
};
constexpr Field<IdentityKind::WindowsHello> kWindowsHelloFields[] = {
    required<&IdentityKind::WindowsHello::key_name>("key_name"),
};

// Used as positions in IdentityKind::kind_names, since lookup returns such a position. Both lists
// must keep the same order: kPrivateKey is 1, so its name has to be the second entry.
enum KindIndex : std::size_t { kPassword, kPrivateKey, kCertificate, kAgent, kWindowsHello, kVaultCertificate };

// The body of a variant with fields. JSON text also takes the array form; a
// parsed value takes an object only.
template <class V>
Result<void> read_struct_variant(Cursor& c, V& out, std::span<const Field<V>> fields, std::string_view expecting) {
    if (!c.reads_text() && VL_JSON_TRY(c.peek()) != ValueKind::Object)
        return std::unexpected(c.invalid_type("struct variant"));
    return read_record<V>(c, out, fields, expecting);
}

}  // namespace

// Accepts a bare variant name, or an object with one member whose key is the name and whose value
// is the body. Password and Agent work in both forms: the name as a string and the name as a key
// with null give the same result.
Result<void> Codec<IdentityKind>::read(Cursor& c, IdentityKind& out) {
    const auto& names = IdentityKind::kind_names;
    // The error carries the cursor's position at the time of the call. The string branch below
    // takes over just its description and reports it at the start of the string.
    auto lookup = [&](std::string_view name) -> Result<std::size_t> {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return i;
        return std::unexpected(c.error(messages::unknown_variant(name, names)));
    };
    ValueKind kind = VL_JSON_TRY(c.peek());
    if (kind == ValueKind::String) {
        JsonError at = c.error("");
        std::string name;
        VL_JSON_CHECK(c.read_string(name));
        auto index = lookup(name);
        if (!index) {
            at.description = index.error().description;
            return std::unexpected(at);
        }
        switch (*index) {
            case kPassword:
                out.value = IdentityKind::Password{};
                return {};
            case kAgent:
                out.value = IdentityKind::Agent{};
                return {};
            case kVaultCertificate:
                at.description = messages::invalid_type(Found::unit_variant(), "newtype variant");
                return std::unexpected(at);
            default:
                at.description = messages::invalid_type(Found::unit_variant(), "struct variant");
                return std::unexpected(at);
        }
    }
    if (kind != ValueKind::Object) {
        if (c.reads_text()) return std::unexpected(c.error(messages::expected_value));
        return std::unexpected(c.invalid_type("string or map"));
    }
    // A parsed value knows its member count, so zero or several members are refused before any is
    // read. With text, an empty object fails at next_key and a surplus member at end_object_here.
    if (!c.reads_text() && c.peek_size() != 1)
        return std::unexpected(c.error(messages::invalid_value(Found::map(), "map with a single key")));
    VL_JSON_CHECK(c.begin_object());
    std::string_view key;
    if (!VL_JSON_TRY(c.next_key(key))) return std::unexpected(c.error(messages::expected_value));
    switch (VL_JSON_TRY(lookup(key))) {
        case kPassword:
        case kAgent: {
            bool password = key == names[kPassword];
            if (VL_JSON_TRY(c.peek()) != ValueKind::Null) return std::unexpected(c.invalid_type("unit"));
            VL_JSON_CHECK(c.read_null());
            if (password)
                out.value = IdentityKind::Password{};
            else
                out.value = IdentityKind::Agent{};
            break;
        }
        case kPrivateKey: {
            IdentityKind::PrivateKey body;
            VL_JSON_CHECK(read_struct_variant<IdentityKind::PrivateKey>(c, body, kPrivateKeyFields,
                                                                        "struct variant IdentityKind::PrivateKey"));
            out.value = std::move(body);
            break;
        }
        case kCertificate: {
            IdentityKind::Certificate body;
            VL_JSON_CHECK(read_struct_variant<IdentityKind::Certificate>(c, body, kCertificateFields,
                                                                         "struct variant IdentityKind::Certificate"));
            out.value = std::move(body);
            break;
        }
        case kWindowsHello: {
            IdentityKind::WindowsHello body;
            VL_JSON_CHECK(read_struct_variant<IdentityKind::WindowsHello>(c, body, kWindowsHelloFields,
                                                                          "struct variant IdentityKind::WindowsHello"));
            out.value = std::move(body);
            break;
        }
        // This is kVaultCertificate, the one index without a case of its own. Its body is the
        // issuer itself, with no field name around it.
        default: {
            IdentityKind::VaultCertificate body;
            VL_JSON_CHECK(Codec<VaultIssuer>::read(c, body.issuer));
            out.value = std::move(body);
            break;
        }
    }
    // Fails if a second member follows. By then out already holds the new variant, so callers
    // can't count on it being unchanged after an error.
    return c.end_object_here();
}

void Codec<IdentityKind>::write(Writer& w, const IdentityKind& value) {
    std::string_view name = value.kind_name();
    if (value.is<IdentityKind::Password>() || value.is<IdentityKind::Agent>()) {
        w.string(name);
        return;
    }
    w.begin_object();
    w.key(name);
    // The key is already written, so one branch has to supply its value. A new variant with data
    // needs a branch here, or the object would get a key without a value.
    if (const auto* key = value.get_if<IdentityKind::PrivateKey>()) {
        write_record<IdentityKind::PrivateKey>(w, *key, kPrivateKeyFields);
    } else if (const auto* cert = value.get_if<IdentityKind::Certificate>()) {
        write_record<IdentityKind::Certificate>(w, *cert, kCertificateFields);
    } else if (const auto* hello = value.get_if<IdentityKind::WindowsHello>()) {
        write_record<IdentityKind::WindowsHello>(w, *hello, kWindowsHelloFields);
    } else if (const auto* issued = value.get_if<IdentityKind::VaultCertificate>()) {
        Codec<VaultIssuer>::write(w, issued->issuer);
    }
    w.end_object();
}

}  // namespace vorlinth_domain::json
