/*
 * Reads and writes a choice from a list of names, where some choices carry a Uuid. A plain choice
 * is a bare string, and one with an id is an object with the name as its single key. The reader
 * returns the index into the caller's list and fills the id only for choices marked in a bit mask.
 * The writer produces the form the reader expects, provided the caller passes an id for just those
 * choices.
 */
#include "vorlinth_desktop_prefs/workspace/variants.hpp"

#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/json/messages.hpp"

namespace vorlinth_domain::json {

namespace {

// The index found here also selects the bit in the caller's mask, so the order of names and the
// mask must change together.
std::optional<std::size_t> variant_index(std::span<const std::string_view> names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (detail::same_key(names[i], name)) return i;
    return std::nullopt;
}

// Built only when it is needed: a message is formatted text.
JsonError not_one_key(Position at) {
    return JsonError{messages::invalid_value(Found::map(), "map with a single key"), at.line, at.column};
}

}  // namespace

Result<std::size_t> read_workspace_variant(Cursor& c, std::span<const std::string_view> names, std::uint32_t with_id,
                                           Uuid& id) {
    // Bit i belongs to names[i]: with_id 4 (binary 100) says that only index 2 carries an id. The
    // mask has 32 bits, so an index must stay below 32 for the shift to be defined.
    const auto carries_id = [&](std::size_t index) { return ((with_id >> index) & 1u) != 0; };
    const ValueKind kind = VL_JSON_TRY(c.peek());
    if (kind == ValueKind::String) {
        // Taken before the string is read, so that the error points at the start of the name and
        // not past it. The text is filled in once the cause is known.
        JsonError at = c.error("");
        std::string scratch;
        const std::string_view name = VL_JSON_TRY(c.read_string_view(scratch));
        const auto index = variant_index(names, name);
        if (index && !carries_id(*index)) return *index;
        // A variant that needs its id cannot stand as a bare name.
        at.description = index ? messages::invalid_type(Found::unit_variant(), "newtype variant")
                               : messages::unknown_variant(name, names);
        return std::unexpected(at);
    }
    if (kind != ValueKind::Object) return std::unexpected(c.invalid_type("string or map"));

    // Kept for the empty object, whose error is reported where the object starts.
    const Position object_at = c.position();
    VL_JSON_CHECK(c.begin_object());
    std::string_view key;
    if (!VL_JSON_TRY(c.next_key(key))) return std::unexpected(not_one_key(object_at));
    const auto index = variant_index(names, key);
    if (!index) return std::unexpected(c.error(messages::unknown_variant(key, names)));
    if (carries_id(*index)) {
        VL_JSON_CHECK(Codec<Uuid>::read(c, id));
    } else {
        // A plain choice may also come as an object, but then only with null, as in {"Name":
        // null}.
        if (VL_JSON_TRY(c.peek()) != ValueKind::Null) return std::unexpected(c.invalid_type("unit"));
        VL_JSON_CHECK(c.read_null());
    }
    // This call also consumes the closing brace. A second key is refused even if it repeats the
    // first.
    if (VL_JSON_TRY(c.next_key(key))) return std::unexpected(not_one_key(c.position()));
    return *index;
}

void write_workspace_variant(Writer& w, std::string_view name, const Uuid* id) {
    // A null id selects the bare string form, so a caller must not pass null for a choice that
    // needs its id.
    if (id == nullptr) {
        w.string(name);
        return;
    }
    w.begin_object();
    w.key(name);
    Codec<Uuid>::write(w, *id);
    w.end_object();
}

}  // namespace vorlinth_domain::json
