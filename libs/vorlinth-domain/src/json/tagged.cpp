/*
 * Splits a buffered union value into its "kind" tag and the remaining body. Callers go through
 * buffer_tagged, split_tag and tag_index in that order, then use the index to choose how the body
 * is read. Tagged points to the tag inside the Node but holds copies of the body, so the Node must
 * outlive it.
 */
#include "vorlinth_domain/json/tagged.hpp"

#include <string>

namespace vorlinth_domain::json {
namespace {

JsonError tagged_error_at(Position p, std::string description) {
    return JsonError{std::move(description), p.line, p.column};
}

}  // namespace

Result<Node> buffer_tagged(Cursor& c, std::string_view expecting) {
    ValueKind kind = VL_JSON_TRY(c.peek());
    if (kind != ValueKind::Object && kind != ValueKind::Array) return std::unexpected(c.invalid_type(expecting));
    return buffer_value(c);
}

Result<Tagged> split_tag(const Node& node) {
    Tagged out;
    out.body.kind = node.kind;
    out.body.position = node.position;
    if (node.kind == ValueKind::Array) {
        if (node.items.empty()) return std::unexpected(tagged_error_at(node.position, messages::missing_field("kind")));
        // In array form the tag comes first: ["x", 1, 2] gives tag "x" and body [1, 2].
        out.tag = &node.items[0];
        out.body.items.assign(node.items.begin() + 1, node.items.end());
        return out;
    }
    for (std::size_t i = 0; i < node.items.size(); ++i) {
        // The tag may stand anywhere among the members and is kept out of the body; a second one
        // is an error at its own key.
        if (node.keys[i] == "kind") {
            if (out.tag != nullptr)
                return std::unexpected(tagged_error_at(node.key_positions[i], messages::duplicate_field("kind")));
            out.tag = &node.items[i];
            continue;
        }
        out.body.keys.push_back(node.keys[i]);
        out.body.key_positions.push_back(node.key_positions[i]);
        out.body.items.push_back(node.items[i]);
    }
    if (out.tag == nullptr) return std::unexpected(tagged_error_at(node.position, messages::missing_field("kind")));
    return out;
}

Result<std::size_t> tag_index(const Node& tag, std::span<const std::string_view> names) {
    NodeCursor c(tag);
    if (tag.kind != ValueKind::String) return std::unexpected(c.invalid_type("variant identifier"));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == tag.text) return i;
    return std::unexpected(c.error(messages::unknown_variant(tag.text, names)));
}

Result<void> check_unit_body(const Tagged& tagged) {
    // Leftover members of an object are ignored. In an array the tag is already gone, so ["x", 1]
    // reports length 1 where 0 elements are expected.
    if (tagged.body.kind == ValueKind::Array && !tagged.body.items.empty()) {
        NodeCursor c(tagged.body);
        return std::unexpected(
            c.error(messages::invalid_length(tagged.body.items.size(), messages::elements_in_sequence(0))));
    }
    return {};
}

void write_tag_only(Writer& w, std::string_view tag) {
    w.begin_object();
    w.key("kind");
    w.string(tag);
    w.end_object();
}

}  // namespace vorlinth_domain::json
