#pragma once

#include <string>
#include <vector>

#include "vorlinth_domain/json/cursor.hpp"

namespace vorlinth_domain::json {

// A small JSON value held in memory with the places its parts came from.
// Only values that must be seen whole before they can be read (the tagged
// objects whose "kind" may come last) are buffered this way; buffering goes
// through a cursor, so its nesting is bounded by the cursor's limit.
struct Node {
    ValueKind kind = ValueKind::Null;
    bool boolean = false;
    Number number;
    std::string text;
    std::vector<std::string> keys;        // objects: member keys, in document order (repeats kept)
    std::vector<Position> key_positions;  // objects: where each key stands
    std::vector<Node> items;              // objects: member values; arrays: elements
    Position position;
};

// Reads the next value of `cursor` whole.
Result<Node> buffer_value(Cursor& cursor);

// Reads a buffered value with the wording of an already parsed value, but
// with the positions (and repeated keys) of the text it came from.
class NodeCursor final : public Cursor {
public:
    explicit NodeCursor(const Node& root);

    bool reads_text() const override { return false; }
    Result<ValueKind> peek() override;
    Result<void> read_null() override;
    Result<bool> read_bool() override;
    Result<Number> read_number() override;
    Result<void> read_string(std::string& out) override;
    Result<void> begin_object() override;
    Result<bool> next_key(std::string_view& key) override;
    Result<void> begin_array() override;
    Result<bool> next_element() override;
    Result<void> skip_value() override;
    std::optional<std::size_t> peek_size() const override;
    Result<void> end_object_here() override;
    Position position() const override { return mark_; }

private:
    struct Frame {
        const Node* node;
        std::size_t index;
    };
    Result<const Node*> take(ValueKind kind);

    const Node* next_;
    std::vector<Frame> stack_;
    Position mark_;
};

}  // namespace vorlinth_domain::json
