#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/json/cursor.hpp"

namespace vorlinth_domain::json {

// The strict reader of JSON text (RFC 8259, no extensions) over bytes. It
// checks UTF-8 and surrogate escapes, counts nesting of what it reads (level
// 128 fails) and skips unknown values without recursion, so any depth there
// is harmless. Errors carry the line and column (in bytes) where they arose.
class TextCursor final : public Cursor {
public:
    // The cursor reads the caller's bytes in place; they must outlive it.
    explicit TextCursor(std::string_view text);
    explicit TextCursor(const char* text) : TextCursor(std::string_view(text)) {}
    TextCursor(std::string&&) = delete;

    // After the last value: only whitespace may follow ("trailing characters").
    Result<void> finish();

    bool reads_text() const override { return true; }
    Result<ValueKind> peek() override;
    Result<void> read_null() override;
    Result<bool> read_bool() override;
    Result<Number> read_number() override;
    Result<void> read_string(std::string& out) override;
    Result<std::string_view> read_string_view(std::string& scratch) override;
    std::optional<std::size_t> take_lone_member(std::string_view key,
                                                std::span<const std::string_view> values) override;
    Result<void> begin_object() override;
    Result<bool> next_key(std::string_view& key) override;
    Result<void> begin_array() override;
    Result<bool> next_element() override;
    Result<void> skip_value() override;
    std::optional<std::size_t> peek_size() const override { return std::nullopt; }
    std::optional<std::size_t> bytes_left() const override { return static_cast<std::size_t>(end_ - p_); }
    Result<void> end_object_here() override;
    Position position() const override { return mark_; }

private:
    struct Frame {
        bool object = false;
        bool first = true;
    };

    // Most values follow their key or comma directly: no call then.
    void skip_ws() {
        if (p_<end_&& * p_> ' ') return;
        skip_ws_run();
    }
    void skip_ws_run();
    // A line feed at p_ and the next line's indentation, if there is one.
    void skip_line_break();
    Position here() const;
    void set_mark() { mark_ = here(); }
    JsonError error_here(std::string_view description) const;
    Result<void> literal(std::string_view rest);
    // Reads the string at p_, its text into `out` (push_back and append, as
    // std::string has them) unless that is null.
    template <class Sink>
    Result<void> scan_string(Sink* out);
    // The text of the string at p_ when it needs no unescaping and is
    // valid (p_ then stands after it); else nothing, and p_ stays.
    std::optional<std::string_view> plain_string();
    template <class Sink>
    Result<void> scan_escape(Sink* out);
    Result<Number> scan_number(bool convert);
    Result<void> open(char bracket, bool object);
    Result<void> object_colon();
    // The colon right after a key, with the one space a pretty file puts
    // after it: taken in line, as every key has one.
    bool take_colon() {
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        if (end_ - p_ >= 2 && p_[0] == ' ' && p_[1] > ' ') ++p_;
        return true;
    }

    const unsigned char* begin_;
    const unsigned char* p_;
    const unsigned char* end_;
    const unsigned char* line_start_;
    std::uint64_t line_ = 1;
    Position mark_{1, 1};
    std::vector<Frame> stack_;
    std::string key_;
};

}  // namespace vorlinth_domain::json
