/*
 * Walks a JSON tree that is already parsed, by means of the same kind of calls that read JSON
 * text. next_ points to the value that may be read now; take() hands it out and clears it, and the
 * read and begin calls go through take(). An opened container puts a pair of iterators on stack_,
 * and next_key() or next_element() steps them and sets next_ again. The tree is neither copied nor
 * changed, so it must outlive the cursor and stay unmodified meanwhile.
 */
#include "vorlinth_domain/json/value_cursor.hpp"

namespace vorlinth_domain::json {

ValueCursor::ValueCursor(const nlohmann::json& root) : next_(&root) {}

Result<ValueKind> ValueCursor::peek() {
    // Null means that the current value has been taken and no step to a next entry has followed.
    if (next_ == nullptr) return std::unexpected(error(messages::expected_value));
    switch (next_->type()) {
        case nlohmann::json::value_t::null:
            return ValueKind::Null;
        case nlohmann::json::value_t::boolean:
            return ValueKind::Boolean;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return ValueKind::Number;
        case nlohmann::json::value_t::string:
            return ValueKind::String;
        case nlohmann::json::value_t::array:
            return ValueKind::Array;
        case nlohmann::json::value_t::object:
            return ValueKind::Object;
        // Kinds that JSON text cannot express, such as the library's binary values, are refused;
        // since take() peeks first, they cannot be read or skipped either.
        default:
            return std::unexpected(error(messages::expected_value));
    }
}

// The value counts as consumed as soon as this returns, so a read that then finds the wrong kind
// cannot be repeated as another kind. Callers that are unsure should peek() first.
Result<const nlohmann::json*> ValueCursor::take() {
    VL_JSON_CHECK(peek());
    const nlohmann::json* value = next_;
    next_ = nullptr;
    return value;
}

Result<void> ValueCursor::read_null() {
    const nlohmann::json* v = VL_JSON_TRY(take());
    if (!v->is_null()) return std::unexpected(error(messages::expected_value));
    return {};
}

Result<bool> ValueCursor::read_bool() {
    const nlohmann::json* v = VL_JSON_TRY(take());
    if (!v->is_boolean()) return std::unexpected(error(messages::expected_value));
    return v->get<bool>();
}

Result<Number> ValueCursor::read_number() {
    const nlohmann::json* v = VL_JSON_TRY(take());
    Number n;
    // Must come first, because the library's is_number_integer() is true for unsigned values as
    // well.
    if (v->is_number_unsigned()) {
        n.unsigned_value = v->get<std::uint64_t>();
    } else if (v->is_number_integer()) {
        auto i = v->get<std::int64_t>();
        // A signed value that is not negative is reported in the unsigned field, so 5 looks the
        // same however the tree stores it, while -5 becomes Negative.
        if (i >= 0) {
            n.unsigned_value = static_cast<std::uint64_t>(i);
        } else {
            n.kind = Number::Kind::Negative;
            n.negative_value = i;
        }
    } else if (v->is_number_float()) {
        n.kind = Number::Kind::Float;
        n.float_value = v->get<double>();
    } else {
        return std::unexpected(error(messages::expected_value));
    }
    return n;
}

Result<void> ValueCursor::read_string(std::string& out) {
    const nlohmann::json* v = VL_JSON_TRY(take());
    if (!v->is_string()) return std::unexpected(error(messages::expected_value));
    out = v->get_ref<const std::string&>();
    return {};
}

Result<void> ValueCursor::begin_object() {
    const nlohmann::json* v = VL_JSON_TRY(take());
    if (!v->is_object()) return std::unexpected(error(messages::expected_value));
    if (stack_.size() + 1 >= kMaxDepth) return std::unexpected(error(messages::recursion_limit_exceeded));
    stack_.push_back({v->cbegin(), v->cend()});
    return {};
}

Result<void> ValueCursor::begin_array() {
    const nlohmann::json* v = VL_JSON_TRY(take());
    if (!v->is_array()) return std::unexpected(error(messages::expected_value));
    if (stack_.size() + 1 >= kMaxDepth) return std::unexpected(error(messages::recursion_limit_exceeded));
    stack_.push_back({v->cbegin(), v->cend()});
    return {};
}

// Needs an open object. The view refers to the key inside the tree. A value the caller left unread
// is simply passed over.
Result<bool> ValueCursor::next_key(std::string_view& key) {
    Frame& frame = stack_.back();
    // Steps at the start of the next call, not after handing out an entry, so that `it` stays on
    // the current one; end_object_here() counts on that. With a single entry, the first call
    // returns it and the second reaches the end and pops the frame.
    if (frame.started) ++frame.it;
    frame.started = true;
    if (frame.it == frame.end) {
        stack_.pop_back();
        return false;
    }
    key = frame.it.key();
    next_ = &frame.it.value();
    return true;
}

Result<bool> ValueCursor::next_element() {
    Frame& frame = stack_.back();
    if (frame.started) ++frame.it;
    frame.started = true;
    if (frame.it == frame.end) {
        stack_.pop_back();
        return false;
    }
    next_ = &*frame.it;
    return true;
}

Result<void> ValueCursor::skip_value() {
    VL_JSON_CHECK(take());
    return {};
}

// Leaves the value in place. The library gives the number of entries for arrays and objects, 0 for
// null and 1 for other values, so a string yields 1 and not its length.
std::optional<std::size_t> ValueCursor::peek_size() const {
    if (next_ == nullptr) return std::nullopt;
    return next_->size();
}

Result<void> ValueCursor::end_object_here() {
    Frame& frame = stack_.back();
    auto after = frame.it;
    // `it` still stands on the entry handed out last, so the place to test is one further. After
    // one of two entries that is the second, an error; an empty object passes without a step.
    if (frame.started && after != frame.end) ++after;
    if (after != frame.end) return std::unexpected(error(messages::expected_value));
    stack_.pop_back();
    return {};
}

}  // namespace vorlinth_domain::json
