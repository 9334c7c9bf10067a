#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/node_cursor.hpp"

// Internally tagged values: {"kind": ..., fields...} with the tag written
// first but read anywhere, or [kind, fields...].
//
// The whole value is buffered first, since "kind" may come last. The fields
// are then read from the buffer with the wording of a parsed value, but with
// the places of the text.
namespace vorlinth_domain::json {

// A buffered object without its "kind" members, or an array without its tag.
struct Tagged {
    const Node* tag = nullptr;
    Node body;
};

// Buffers a tagged value after checking that it is an object or an array;
// anything else fails as "invalid type: …, expected {expecting}".
Result<Node> buffer_tagged(Cursor& c, std::string_view expecting);

// Separates the tag from the fields. A missing or repeated "kind" fails.
Result<Tagged> split_tag(const Node& node);

// The variant named by the tag, by its index in `names` (declaration order,
// which is also the order the error lists them in).
Result<std::size_t> tag_index(const Node& tag, std::span<const std::string_view> names);

// A variant without fields read in the array form must hold nothing after
// its tag; an object ignores its other members.
Result<void> check_unit_body(const Tagged& tagged);

// Reads the fields of a variant from the body. `expecting` names the variant
// for the array form's length message ("struct variant Scope::Host").
template <class V>
Result<void> read_tagged_body(const Tagged& tagged, V& out, std::span<const Field<V>> fields,
                              std::string_view expecting) {
    NodeCursor c(tagged.body);
    if (tagged.body.kind == ValueKind::Array && tagged.body.items.size() > fields.size()) {
        return std::unexpected(
            c.error(messages::invalid_length(tagged.body.items.size(), messages::elements_in_sequence(fields.size()))));
    }
    return read_record<V>(c, out, fields, expecting);
}

// Writes "kind" and then every field of the variant's table, in table order.
template <class V>
void write_tagged(Writer& w, std::string_view tag, const V& value, std::span<const Field<V>> fields) {
    w.begin_object();
    w.key("kind");
    w.string(tag);
    for (const auto& f : fields) {
        w.key(f.key);
        f.write(w, value);
    }
    w.end_object();
}

// A variant without fields: "kind" alone.
void write_tag_only(Writer& w, std::string_view tag);

}  // namespace vorlinth_domain::json
