/*
 * Reads JSON straight from the caller's text, one value or one container step at a time, and
 * reports a fault with its line and column. p_ is the single read position; line_ and line_start_
 * follow it through white space so that an error can name its place. peek() moves to the next
 * value and tells its kind, and the read calls build on it. Opening a container pushes a frame on
 * stack_; next_key() or next_element() then comes before each entry, and pops the frame when it
 * returns false. Strings try plain_string() first and fall back to scan_string(), which decodes
 * escapes.
 */
#include "vorlinth_domain/json/text_cursor.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "json/utf8.hpp"

namespace vorlinth_domain::json {

namespace {

constexpr bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The value of each byte as a hex digit, or -1: terminal output in session
// logs holds a \u escape on nearly every line.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    // Set first, so that each byte the two loops below leave out counts as no digit. Both cases
    // map alike: 'f' and 'F' give 10 + 5 = 15.
    values.fill(-1);
    for (int c = 0; c < 10; ++c)
        values[static_cast<std::size_t>('0' + c)] = static_cast<std::int8_t>(c);
    for (int c = 0; c < 6; ++c) {
        values[static_cast<std::size_t>('a' + c)] = static_cast<std::int8_t>(10 + c);
        values[static_cast<std::size_t>('A' + c)] = static_cast<std::int8_t>(10 + c);
    }
    return values;
}();

int hex_value(unsigned char c) {
    return kHexValues[c];
}

// Writes cp as one to four bytes: a lead byte that tells the length, then six bits per byte.
// U+20AC takes the third branch and gives E2 82 AC. Surrogates and values above U+10FFFF are not
// tested here; scan_escape() refuses or combines surrogates before it calls.
template <class Sink>
void append_utf8(Sink& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Where a long text with escapes is decoded: straight into the room made for
// it, which its raw length bounds since escapes only shorten.
struct RawBuffer {
    // The next free byte. Neither method tests a limit, so the room must be large enough
    // beforehand; read_string() takes the decoded length as the distance from the start of the
    // room to here.
    char* at;
    void push_back(char c) { *at++ = c; }
    void append(const char* bytes, std::size_t n) {
        std::memcpy(at, bytes, n);
        at += n;
    }
};

}  // namespace

// The text is not copied. It must outlive the cursor, and also the views that plain_string(),
// read_string_view() and next_key() hand out into it.
TextCursor::TextCursor(std::string_view text)
    : begin_(reinterpret_cast<const unsigned char*>(text.data())),
      p_(begin_),
      end_(begin_ + text.size()),
      line_start_(begin_) {}

// The column counts bytes, not characters, and starts at 1: a two-byte letter earlier in the line
// moves it by two.
Position TextCursor::here() const {
    return {line_, static_cast<std::uint64_t>(p_ - line_start_) + 1};
}

JsonError TextCursor::error_here(std::string_view description) const {
    Position p = here();
    return JsonError{std::string(description), p.line, p.column};
}

// Inline: after every comma of a pretty file.
inline void TextCursor::skip_line_break() {
    if (p_ == end_ || *p_ != '\n') return;
    ++p_;
    ++line_;
    // Set before the indentation is stepped over, so that columns include it: after a line feed
    // and four spaces the next byte is in column 5.
    line_start_ = p_;
    p_ += space_run(p_, end_);
}

void TextCursor::skip_ws_run() {
    // The usual white space of a pretty file first: a line feed and the next
    // line's indentation, or the one space after a colon.
    if (p_ < end_ && *p_ == '\n') {
        skip_line_break();
    } else if (p_ < end_ && *p_ == ' ') {
        ++p_;
    }
    // Line feeds can only occur here: inside strings they are refused.
    while (p_ < end_) {
        unsigned char c = *p_;
        if (c == ' ') {
            p_ += space_run(p_, end_);
        } else if (c == '\t' || c == '\r') {
            ++p_;
        } else if (c == '\n') {
            ++p_;
            ++line_;
            line_start_ = p_;
        } else {
            break;
        }
    }
}

// Call this once the outermost value has been read. White space may follow that value; another
// byte, even the start of a second value, is an error.
Result<void> TextCursor::finish() {
    skip_ws();
    if (p_ != end_) return std::unexpected(error_here(messages::trailing_characters));
    return {};
}

namespace {

// The kind of value each first byte starts; kNoValue where none starts.
constexpr auto kNoValue = static_cast<std::uint8_t>(0xFF);
constexpr std::array<std::uint8_t, 256> kValueStarts = [] {
    std::array<std::uint8_t, 256> kinds{};
    // The table has an entry for every byte value, so peek() can index it without a range check.
    // Only the first byte is judged: `nope` peeks as Null and fails later in literal().
    kinds.fill(kNoValue);
    auto set = [&](unsigned char c, ValueKind kind) { kinds[c] = static_cast<std::uint8_t>(kind); };
    set('n', ValueKind::Null);
    set('t', ValueKind::Boolean);
    set('f', ValueKind::Boolean);
    set('"', ValueKind::String);
    set('[', ValueKind::Array);
    set('{', ValueKind::Object);
    set('-', ValueKind::Number);
    for (unsigned char c = '0'; c <= '9'; ++c)
        set(c, ValueKind::Number);
    return kinds;
}();

}  // namespace

// Consumes white space but nothing of the value, so it can be called repeatedly. Success also
// means that p_ is before end_, which is why the read methods look at *p_ straight after it.
Result<ValueKind> TextCursor::peek() {
    skip_ws();
    set_mark();
    if (p_ == end_) return std::unexpected(error_here(messages::eof_value));
    // A table, not a switch: the kinds of successive values follow no pattern
    // that a jump could predict.
    const std::uint8_t kind = kValueStarts[*p_];
    if (kind == kNoValue) return std::unexpected(error_here(messages::expected_value));
    return static_cast<ValueKind>(kind);
}

// Expects p_ on the first letter, already recognised by the caller, and `rest` to hold the others.
// What follows the word is left to the next call.
Result<void> TextCursor::literal(std::string_view rest) {
    ++p_;
    if (static_cast<std::size_t>(end_ - p_) >= rest.size() &&
        detail::same_key(std::string_view(reinterpret_cast<const char*>(p_), rest.size()), rest)) {
        p_ += rest.size();
        return {};
    }
    // Reached on a mismatch or a short text. Going byte by byte puts p_ on the exact fault: for
    // `nulx` the error names the x, and for `nul` the end of the text.
    for (char expected : rest) {
        if (p_ == end_) return std::unexpected(error_here(messages::eof_value));
        if (*p_ != static_cast<unsigned char>(expected)) return std::unexpected(error_here("expected ident"));
        ++p_;
    }
    return {};
}

Result<void> TextCursor::read_null() {
    VL_JSON_CHECK(peek());
    // A value of another kind leaves p_ on its first byte, so after this error it can still be
    // read as what it is.
    if (*p_ != 'n') return std::unexpected(error_here(messages::expected_value));
    return literal("ull");
}

Result<bool> TextCursor::read_bool() {
    VL_JSON_CHECK(peek());
    if (*p_ == 't') {
        VL_JSON_CHECK(literal("rue"));
        return true;
    }
    if (*p_ == 'f') {
        VL_JSON_CHECK(literal("alse"));
        return false;
    }
    return std::unexpected(error_here(messages::expected_value));
}

Result<Number> TextCursor::read_number() {
    VL_JSON_CHECK(peek());
    return scan_number(true);
}

// Checks the JSON number grammar by hand first, because std::from_chars is laxer and would take
// forms such as `01` or `1.`. Expects p_ before end_. Without `convert` the grammar is still
// checked, but the returned Number holds no result.
Result<Number> TextCursor::scan_number(bool convert) {
    const unsigned char* start = p_;
    bool negative = false;
    if (*p_ == '-') {
        negative = true;
        ++p_;
    }
    if (p_ == end_) return std::unexpected(error_here(messages::eof_value));
    if (!is_digit(*p_)) return std::unexpected(error_here("invalid number"));
    if (*p_ == '0') {
        // A leading zero must stand alone in the integer part: `0` and `0.5` pass, `01` does not.
        ++p_;
        if (p_ < end_ && is_digit(*p_)) return std::unexpected(error_here("invalid number"));
    } else {
        while (p_ < end_ && is_digit(*p_))
            ++p_;
    }
    // Where the digits of the integer part stop. It is used only when neither a fraction nor an
    // exponent follows, and is then the end of the whole number.
    const unsigned char* int_end = p_;
    bool is_float = false;
    bool negative_exponent = false;
    if (p_ < end_ && *p_ == '.') {
        is_float = true;
        ++p_;
        if (p_ == end_) return std::unexpected(error_here(messages::eof_value));
        if (!is_digit(*p_)) return std::unexpected(error_here("invalid number"));
        while (p_ < end_ && is_digit(*p_))
            ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        is_float = true;
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) {
            negative_exponent = *p_ == '-';
            ++p_;
        }
        if (p_ == end_) return std::unexpected(error_here(messages::eof_value));
        if (!is_digit(*p_)) return std::unexpected(error_here("invalid number"));
        while (p_ < end_ && is_digit(*p_))
            ++p_;
    }
    Number number;
    if (!convert) return number;
    const char* first = reinterpret_cast<const char*>(start);
    if (!is_float) {
        const char* digits = reinterpret_cast<const char*>(negative ? start + 1 : start);
        // The digits are parsed without their sign, so that one unsigned conversion serves both
        // signs: 18446744073709551615 still fits, and one more makes from_chars report an error
        // and falls through to the double below.
        std::uint64_t magnitude = 0;
        auto res = std::from_chars(digits, reinterpret_cast<const char*>(int_end), magnitude);
        if (res.ec == std::errc{}) {
            if (!negative) {
                number.kind = Number::Kind::Unsigned;
                number.unsigned_value = magnitude;
                return number;
            }
            // "-0" has no negative integer form and reads as the float -0.0.
            if (magnitude != 0 && magnitude <= std::uint64_t{1} << 63) {
                number.kind = Number::Kind::Negative;
                // Subtracting in unsigned arithmetic covers the lowest value too: a magnitude of
                // 2^63 wraps to itself and converts to -9223372036854775808, whereas negating it
                // as a signed number would overflow.
                number.negative_value = static_cast<std::int64_t>(0 - magnitude);
                return number;
            }
        }
        // Integers beyond 64 bits read as floats.
    }
    double value = 0;
    auto res = std::from_chars(first, reinterpret_cast<const char*>(p_), value);
    // from_chars gives the same code for a result too large and one too small, so the sign of the
    // exponent picks the branch: `1e400` fails, with p_ back on the number's first byte, while
    // `-1e-400` becomes -0.0.
    if (res.ec == std::errc::result_out_of_range) {
        if (!negative_exponent) {
            // Too large for a double (an underflow reads as zero instead).
            p_ = start;
            return std::unexpected(error_here("number out of range"));
        }
        value = negative ? -0.0 : 0.0;
    } else if (res.ec != std::errc{}) {
        p_ = start;
        return std::unexpected(error_here("invalid number"));
    }
    number.kind = Number::Kind::Float;
    number.float_value = value;
    return number;
}

// Replaces what `out` held. A text with escapes is decoded either into room reserved in one go or,
// when short or without a closing quote, by plain appending; after an error `out` is not to be
// relied on.
Result<void> TextCursor::read_string(std::string& out) {
    VL_JSON_CHECK(peek());
    if (*p_ != '"') return std::unexpected(error_here(messages::expected_value));
    // Most texts hold no escapes: taken in one pass and copied once.
    if (auto plain = plain_string()) {
        out.assign(*plain);
        return {};
    }
    out.clear();
    // Long texts (session logs) would otherwise grow step by step: find the
    // closing quote first (a quote preceded by an even number of
    // backslashes) and reserve the raw length, which escapes only shorten.
    const unsigned char* q = p_ + 1;
    while (q < end_) {
        const void* hit = std::memchr(q, '"', static_cast<std::size_t>(end_ - q));
        if (hit == nullptr) break;
        const auto* quote = static_cast<const unsigned char*>(hit);
        // Counts the backslashes directly before the quote, never reaching back past the opening
        // one. In `\"` there is one, so the quote is part of the text; in `\\"` there are two,
        // which form an escaped backslash, and the quote closes the string.
        std::size_t backslashes = 0;
        while (quote - backslashes > p_ + 1 && quote[-1 - static_cast<std::ptrdiff_t>(backslashes)] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0) {
            // For a short text appending is good enough, so the loop ends and the scan at the
            // bottom takes over.
            if (quote - p_ <= 64) break;
            // Decoding consumes no byte past that quote without failing, and
            // writes no more bytes than it consumes.
            Result<void> scanned;
            // The callback returns how many bytes it wrote, and that becomes the size of `out`:
            // the four raw bytes `ab\n` leave 3. After a fault it returns 0, so no half-decoded
            // text stays behind. The Result has to leave through `scanned`, since the callback can
            // only return a size.
            out.resize_and_overwrite(static_cast<std::size_t>(quote - p_ - 1), [&](char* room, std::size_t) {
                RawBuffer buffer{room};
                scanned = scan_string(&buffer);
                return scanned ? static_cast<std::size_t>(buffer.at - room) : 0;
            });
            return scanned;
        }
        q = quote + 1;
    }
    return scan_string(&out);
}

// Inline: it reads every key and most values, and only this file calls it.
inline std::optional<std::string_view> TextCursor::plain_string() {
    if (p_ == end_ || *p_ != '"') return std::nullopt;
    const unsigned char* const text = p_ + 1;
    const unsigned char* q = text;
    for (;;) {
        // Stops at the first byte that needs a decision. Well-formed multi-byte characters are
        // stepped over and the run resumes, so text outside ASCII can still be returned as a view.
        q += plain_ascii_run(q, end_);
        if (q == end_) return std::nullopt;
        if (*q == '"') break;
        // An escape or a control character; a fault is reported by the full scan.
        if (*q < 0x80) return std::nullopt;
        const std::size_t len = utf8_sequence_length(q, end_);
        if (len == 0) return std::nullopt;
        q += len;
    }
    // p_ has stood still until here, so each nullopt leaves it where it was and a fuller read can
    // start over from the opening quote.
    p_ = q + 1;
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(q - text));
}

// The view points into the input when the string holds no escapes, and into `scratch` otherwise.
// It must therefore not be used after `scratch` changes or goes away. A value that is no string
// also falls through to read_string(), which reports it.
Result<std::string_view> TextCursor::read_string_view(std::string& scratch) {
    VL_JSON_CHECK(peek());
    if (auto text = plain_string()) return *text;
    VL_JSON_CHECK(read_string(scratch));
    return std::string_view(scratch);
}

// Tries to read a whole object of the form `{"key":"value"}` in one step and returns the index of
// its value in `values`. Every other shape gives nullopt with the cursor put back, so the caller
// can read the same object the ordinary way. It pushes no frame, so stack_ needs no undoing.
std::optional<std::size_t> TextCursor::take_lone_member(std::string_view key,
                                                        std::span<const std::string_view> values) {
    // Deeper than a container may open, the full read reports the limit.
    if (stack_.size() + 1 >= kMaxDepth) return std::nullopt;
    const unsigned char* const start = p_;
    const unsigned char* const start_line = line_start_;
    const std::uint64_t start_line_number = line_;
    const Position start_mark = mark_;
    auto taken = [&]() -> std::optional<std::size_t> {
        skip_ws();
        if (p_ == end_ || *p_ != '{') return std::nullopt;
        ++p_;
        skip_ws();
        // A name or value written with escapes is not taken, even if it would decode to a match;
        // the ordinary read handles it.
        const auto name = plain_string();
        if (!name || !detail::same_key(*name, key)) return std::nullopt;
        skip_ws();
        if (p_ == end_ || *p_ != ':') return std::nullopt;
        ++p_;
        skip_ws();
        const auto value = plain_string();
        if (!value) return std::nullopt;
        skip_ws();
        if (p_ == end_ || *p_ != '}') return std::nullopt;
        ++p_;
        // A string that is not in `values` counts as a failed attempt too. With duplicates in
        // `values` the first index wins.
        for (std::size_t i = 0; i < values.size(); ++i)
            if (detail::same_key(values[i], *value)) return i;
        return std::nullopt;
    }();
    if (!taken) {
        // The line fields must go back together with p_, since skipped line feeds have changed
        // them; otherwise later errors would name a wrong place.
        p_ = start;
        line_start_ = start_line;
        line_ = start_line_number;
        mark_ = start_mark;
    }
    return taken;
}

// Decodes one escape and appends it to `out`, or only checks it when `out` is null. On success p_
// is just after the escape, which for a surrogate pair means after both halves.
template <class Sink>
Result<void> TextCursor::scan_escape(Sink* out) {
    // p_ is just after the backslash.
    if (p_ == end_) return std::unexpected(error_here(messages::eof_string));
    unsigned char c = *p_++;
    char simple = 0;
    switch (c) {
        case '"':
            simple = '"';
            break;
        case '\\':
            simple = '\\';
            break;
        case '/':
            simple = '/';
            break;
        case 'b':
            simple = '\b';
            break;
        case 'f':
            simple = '\f';
            break;
        case 'n':
            simple = '\n';
            break;
        case 'r':
            simple = '\r';
            break;
        case 't':
            simple = '\t';
            break;
        case 'u':
            break;
        default:
            // Steps back so that the error points at the unknown letter and not at the byte after
            // it.
            --p_;
            return std::unexpected(error_here("invalid escape"));
    }
    if (simple != 0) {
        if (out) out->push_back(simple);
        return {};
    }
    // Reads exactly four hex digits, four bits each, and advances p_ only past good ones, so that
    // an error names the first bad one.
    auto hex4 = [this]() -> Result<char32_t> {
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (p_ == end_) return std::unexpected(error_here(messages::eof_string));
            int h = hex_value(*p_);
            if (h < 0) return std::unexpected(error_here("invalid escape"));
            v = (v << 4) | static_cast<char32_t>(h);
            ++p_;
        }
        return v;
    };
    char32_t cp = VL_JSON_TRY(hex4());
    if (cp >= 0xDC00 && cp <= 0xDFFF) return std::unexpected(error_here("lone leading surrogate in hex escape"));
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        for (char expected : {'\\', 'u'}) {
            if (p_ == end_) return std::unexpected(error_here(messages::eof_string));
            if (*p_ != static_cast<unsigned char>(expected))
                return std::unexpected(error_here("unexpected end of hex escape"));
            ++p_;
        }
        char32_t low = VL_JSON_TRY(hex4());
        if (low < 0xDC00 || low > 0xDFFF) return std::unexpected(error_here("lone leading surrogate in hex escape"));
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (out) append_utf8(*out, cp);
    return {};
}

// Expects p_ on the opening quote and leaves it after the closing one. Bytes that need no decoding
// are gathered in [run, p_) and appended together. A null `out` makes it a pure check, with the
// same errors.
template <class Sink>
Result<void> TextCursor::scan_string(Sink* out) {
    ++p_;  // the opening quote
    const unsigned char* run = p_;
    // Must be called before p_ steps over a quote or a backslash, or that byte would end up in the
    // text.
    auto flush = [&] {
        if (out) out->append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p_ - run));
    };
    for (;;) {
        // Plain ASCII runs are the common case: step over them quickly.
        p_ += plain_ascii_run(p_, end_);
        if (p_ == end_) return std::unexpected(error_here(messages::eof_string));
        unsigned char c = *p_;
        if (c == '"') {
            flush();
            ++p_;
            return {};
        }
        if (c == '\\') {
            flush();
            ++p_;
            VL_JSON_CHECK(scan_escape(out));
            // The escape has been written already, so the next run starts behind it.
            run = p_;
            continue;
        }
        if (c < 0x20)
            return std::unexpected(error_here("control character (\\u0000-\\u001F) found while parsing a string"));
        std::size_t len = utf8_sequence_length(p_, end_);
        if (len == 0) return std::unexpected(error_here("invalid unicode code point"));
        p_ += len;
    }
}

Result<void> TextCursor::open(char bracket, bool object) {
    VL_JSON_CHECK(peek());
    if (*p_ != static_cast<unsigned char>(bracket)) return std::unexpected(error_here(messages::expected_value));
    // The container about to open is counted as well, so at most kMaxDepth - 1 are open at a time.
    // Testing before p_ moves makes the error point at the bracket.
    if (stack_.size() + 1 >= kMaxDepth) return std::unexpected(error_here(messages::recursion_limit_exceeded));
    ++p_;
    stack_.push_back({object, true});
    return {};
}

Result<void> TextCursor::begin_object() {
    return open('{', true);
}
Result<void> TextCursor::begin_array() {
    return open('[', false);
}

// White space may stand before the colon. After success p_ is just behind it, and white space
// before the value is left to the next read.
Result<void> TextCursor::object_colon() {
    if (take_colon()) return {};
    skip_ws();
    if (p_ == end_) return std::unexpected(error_here(messages::eof_object));
    if (*p_ != ':') return std::unexpected(error_here("expected `:`"));
    ++p_;
    return {};
}

// Moves to the next entry and past its colon, so the caller must read or skip the value before
// calling again. It needs an open object. When it returns false the frame is gone, and another
// call would work on the enclosing container.
Result<bool> TextCursor::next_key(std::string_view& key) {
    Frame& frame = stack_.back();
    skip_ws();
    set_mark();
    if (p_ == end_) return std::unexpected(error_here(messages::eof_object));
    if (*p_ == '}') {
        ++p_;
        stack_.pop_back();
        return false;
    }
    if (!frame.first) {
        if (*p_ != ',') return std::unexpected(error_here("expected `,` or `}`"));
        ++p_;
        skip_line_break();
        skip_ws();
        set_mark();
        if (p_ == end_) return std::unexpected(error_here(messages::eof_object));
        // Checked here because the test for `}` above ran before the comma: `{"a":1,}` would
        // otherwise be reported as a missing key.
        if (*p_ == '}') return std::unexpected(error_here("trailing comma"));
    }
    if (*p_ != '"') return std::unexpected(error_here("key must be a string"));
    frame.first = false;
    if (auto plain = plain_string()) {
        key = *plain;
    } else {
        // Only a key that plain_string() declines is decoded into key_. Such a view holds until
        // the next key of this kind overwrites it, while a plain key points into the input.
        key_.clear();
        VL_JSON_CHECK(scan_string(&key_));
        key = key_;
    }
    if (!take_colon()) VL_JSON_CHECK(object_colon());
    return true;
}

// Works like next_key() for arrays, but does not look at the element itself: for `[,1]` it returns
// true, and the read that follows reports the comma.
Result<bool> TextCursor::next_element() {
    Frame& frame = stack_.back();
    skip_ws();
    set_mark();
    if (p_ == end_) return std::unexpected(error_here(messages::eof_list));
    if (*p_ == ']') {
        ++p_;
        stack_.pop_back();
        return false;
    }
    if (!frame.first) {
        if (*p_ != ',') return std::unexpected(error_here("expected `,` or `]`"));
        ++p_;
        skip_line_break();
        skip_ws();
        set_mark();
        if (p_ == end_) return std::unexpected(error_here(messages::eof_list));
        if (*p_ == ']') return std::unexpected(error_here("trailing comma"));
    }
    frame.first = false;
    return true;
}

// Closes the object in place of a next_key() call that would return false. Another entry, which
// shows as a comma, is an error and leaves the frame open.
Result<void> TextCursor::end_object_here() {
    skip_ws();
    set_mark();
    if (p_ == end_) return std::unexpected(error_here(messages::eof_object));
    if (*p_ != '}') return std::unexpected(error_here(messages::expected_value));
    ++p_;
    stack_.pop_back();
    return {};
}

// Checks the syntax of a whole value without storing it. The frames in stack_ are not touched, so
// kMaxDepth does not limit it. In `[1,{"a":2}]` two entries go on `open`, and `}` and `]` take
// them off again, which ends the skip.
Result<void> TextCursor::skip_value() {
    // An explicit stack of open containers (true for an object) instead of
    // recursion: a skipped value may be nested as deeply as the input allows.
    std::vector<bool> open;
    for (;;) {
        // A value starts here.
        skip_ws();
        if (p_ == end_) return std::unexpected(error_here(messages::eof_value));
        unsigned char c = *p_;
        // Turned off only when a container with content was opened: its first entry has to be read
        // before anything can be closed. An empty container counts as finished and is never
        // pushed.
        bool done = true;
        if (c == '{' || c == '[') {
            bool object = c == '{';
            ++p_;
            skip_ws();
            if (p_ == end_) return std::unexpected(error_here(object ? messages::eof_object : messages::eof_list));
            if (*p_ == (object ? '}' : ']')) {
                ++p_;
            } else {
                open.push_back(object);
                done = false;
                if (object) {
                    if (*p_ != '"') return std::unexpected(error_here("key must be a string"));
                    // The type argument is needed because a null pointer gives the compiler no
                    // sink type to deduce.
                    VL_JSON_CHECK(scan_string<std::string>(nullptr));
                    VL_JSON_CHECK(object_colon());
                }
            }
        } else if (c == '"') {
            VL_JSON_CHECK(scan_string<std::string>(nullptr));
        } else if (c == '-' || is_digit(c)) {
            // Only the grammar matters here, so a skipped `1e999` passes although read_number()
            // would refuse it.
            VL_JSON_CHECK(scan_number(false));
        } else if (c == 't') {
            VL_JSON_CHECK(literal("rue"));
        } else if (c == 'f') {
            VL_JSON_CHECK(literal("alse"));
        } else if (c == 'n') {
            VL_JSON_CHECK(literal("ull"));
        } else {
            return std::unexpected(error_here(messages::expected_value));
        }
        if (!done) continue;
        // After a value: close finished containers, or move to the next entry.
        for (;;) {
            if (open.empty()) return {};
            bool object = open.back();
            skip_ws();
            if (p_ == end_) return std::unexpected(error_here(object ? messages::eof_object : messages::eof_list));
            if (*p_ == (object ? '}' : ']')) {
                ++p_;
                open.pop_back();
                continue;
            }
            if (*p_ != ',') return std::unexpected(error_here(object ? "expected `,` or `}`" : "expected `,` or `]`"));
            ++p_;
            skip_ws();
            if (p_ == end_) return std::unexpected(error_here(object ? messages::eof_object : messages::eof_list));
            if (*p_ == (object ? '}' : ']')) return std::unexpected(error_here("trailing comma"));
            if (object) {
                if (*p_ != '"') return std::unexpected(error_here("key must be a string"));
                VL_JSON_CHECK(scan_string<std::string>(nullptr));
                VL_JSON_CHECK(object_colon());
            }
            break;
        }
    }
}

}  // namespace vorlinth_domain::json
