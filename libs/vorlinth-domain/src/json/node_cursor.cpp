/*
 * Copies a JSON value from a Cursor into a tree of Nodes and lets the same reading code run over
 * that tree. buffer_value builds the tree recursively; NodeCursor walks it with next_, the value
 * waiting to be read, and stack_, one frame per open container. Reading a value clears next_, and
 * next_key or next_element sets it again. The cursor holds pointers into the tree, so the tree
 * must outlive it unchanged.
 */
#include "vorlinth_domain/json/node_cursor.hpp"

namespace vorlinth_domain::json {

Result<Node> buffer_value(Cursor& cursor) {
    Node node;
    node.kind = VL_JSON_TRY(cursor.peek());
    node.position = cursor.position();
    switch (node.kind) {
        case ValueKind::Null:
            VL_JSON_CHECK(cursor.read_null());
            break;
        case ValueKind::Boolean:
            node.boolean = VL_JSON_TRY(cursor.read_bool());
            break;
        case ValueKind::Number:
            node.number = VL_JSON_TRY(cursor.read_number());
            break;
        case ValueKind::String:
            VL_JSON_CHECK(cursor.read_string(node.text));
            break;
        case ValueKind::Array:
            VL_JSON_CHECK(cursor.begin_array());
            while (VL_JSON_TRY(cursor.next_element()))
                node.items.push_back(VL_JSON_TRY(buffer_value(cursor)));
            break;
        case ValueKind::Object: {
            VL_JSON_CHECK(cursor.begin_object());
            std::string_view key;
            while (VL_JSON_TRY(cursor.next_key(key))) {
                node.keys.emplace_back(key);
                // Taken before the value is buffered, since that moves the cursor. Entry i of
                // keys, key_positions and items belongs to the same member.
                node.key_positions.push_back(cursor.position());
                node.items.push_back(VL_JSON_TRY(buffer_value(cursor)));
            }
            break;
        }
    }
    return node;
}

NodeCursor::NodeCursor(const Node& root) : next_(&root), mark_(root.position) {}

Result<ValueKind> NodeCursor::peek() {
    if (next_ == nullptr) return std::unexpected(error(messages::expected_value));
    mark_ = next_->position;
    return next_->kind;
}

// peek runs first and moves the mark to the value, so a mismatch is reported there. In that case
// next_ stays set and the value is not consumed.
Result<const Node*> NodeCursor::take(ValueKind kind) {
    ValueKind found = VL_JSON_TRY(peek());
    if (found != kind) return std::unexpected(error(messages::expected_value));
    const Node* node = next_;
    next_ = nullptr;
    return node;
}

Result<void> NodeCursor::read_null() {
    VL_JSON_CHECK(take(ValueKind::Null));
    return {};
}

Result<bool> NodeCursor::read_bool() {
    return VL_JSON_TRY(take(ValueKind::Boolean))->boolean;
}

Result<Number> NodeCursor::read_number() {
    return VL_JSON_TRY(take(ValueKind::Number))->number;
}

Result<void> NodeCursor::read_string(std::string& out) {
    out = VL_JSON_TRY(take(ValueKind::String))->text;
    return {};
}

Result<void> NodeCursor::begin_object() {
    const Node* node = VL_JSON_TRY(take(ValueKind::Object));
    stack_.push_back({node, 0});
    return {};
}

Result<void> NodeCursor::begin_array() {
    const Node* node = VL_JSON_TRY(take(ValueKind::Array));
    stack_.push_back({node, 0});
    return {};
}

Result<bool> NodeCursor::next_key(std::string_view& key) {
    Frame& frame = stack_.back();
    if (frame.index == frame.node->items.size()) {
        // Copied before pop_back, which destroys the element that frame refers to. Callers must
        // stop at false, as a further call would act on the enclosing container.
        mark_ = frame.node->position;
        stack_.pop_back();
        return false;
    }
    key = frame.node->keys[frame.index];
    mark_ = frame.node->key_positions[frame.index];
    next_ = &frame.node->items[frame.index];
    ++frame.index;
    return true;
}

Result<bool> NodeCursor::next_element() {
    Frame& frame = stack_.back();
    if (frame.index == frame.node->items.size()) {
        mark_ = frame.node->position;
        stack_.pop_back();
        return false;
    }
    next_ = &frame.node->items[frame.index];
    mark_ = next_->position;
    ++frame.index;
    return true;
}

Result<void> NodeCursor::skip_value() {
    VL_JSON_CHECK(peek());
    // Dropping the pointer skips the whole subtree, since its containers were never opened.
    next_ = nullptr;
    return {};
}

std::optional<std::size_t> NodeCursor::peek_size() const {
    if (next_ == nullptr) return std::nullopt;
    // Scalars have no items and give 0.
    return next_->items.size();
}

Result<void> NodeCursor::end_object_here() {
    Frame& frame = stack_.back();
    if (frame.index != frame.node->items.size()) {
        // The mark goes to the key of the first member not yet visited.
        mark_ = frame.node->key_positions[frame.index];
        return std::unexpected(error(messages::expected_value));
    }
    stack_.pop_back();
    return {};
}

}  // namespace vorlinth_domain::json
