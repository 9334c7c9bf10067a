#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/json/json_error.hpp"

namespace vorlinth_domain::json {

// Pretty: line feeds and indentation, ": " between key and value (the data
// file). Compact: no whitespace at all (hashed, so it must stay byte-exact).
enum class Layout : std::uint8_t { Pretty, Compact };

// Appends one JSON document to a string as it goes; builds no tree.
//
// Text that is not valid UTF-8 is refused: the writer records the first such
// error, writes nothing for that string and the caller reports the error,
// because a file holding it could not be read back.
class Writer {
public:
    Writer(std::string& out, Layout layout, std::string_view indent = "  ");

    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    void key(std::string_view key);
    void string(std::string_view utf8);
    void uint(std::uint64_t value);
    void integer(std::int64_t value);
    // The shortest text that reads back to the same value, with ".0" added
    // to whole numbers (12.5, 200.0, 1e+20); null when it is not finite.
    void f32(float value);
    void f64(double value);
    void boolean(bool value);
    void null();

    // Hands the text written so far to `drain` whenever it has grown to
    // `piece` bytes, between two values; `drain` takes it away (and leaves
    // `out` empty or shorter). A large document then never sits whole in
    // memory. What remains at the end is left in `out`.
    void drain_in_pieces(std::size_t piece, std::function<void(std::string&)> drain) {
        piece_ = piece;
        drain_ = std::move(drain);
    }

    bool ok() const { return !error_.has_value(); }
    const std::optional<JsonError>& error() const { return error_; }

private:
    struct Level {
        bool has_entries = false;
    };

    void before_value();
    void open(char bracket);
    void close(char bracket);
    void newline_indent(std::size_t depth);
    bool escaped(std::string_view text);
    // The key with what comes before it, when the layout is pretty and the
    // key needs no escapes; false (nothing written) otherwise.
    bool pretty_plain_key(std::string_view key);

    std::string& out_;
    std::size_t piece_ = 0;
    std::function<void(std::string&)> drain_;
    Layout layout_;
    std::string indent_;
    // A line feed and the indentation of the deepest level so far.
    std::string indentation_;
    std::vector<Level> stack_;
    bool after_key_ = false;
    std::string last_key_;
    std::optional<JsonError> error_;
};

// Appends `text` as a JSON string with the data file's escapes; false (and
// nothing appended) when it is not valid UTF-8.
bool append_escaped(std::string& out, std::string_view text);

}  // namespace vorlinth_domain::json
