/*
 * Appends JSON to out_ as the calls arrive, without building a tree. before_value() puts the comma
 * and line break before an entry, unless a key has just been written, and stack_ remembers for
 * each open container whether it has entries. key() must be followed by exactly one value, and
 * each begin call needs its matching end call; this order is not checked. Text that is not valid
 * UTF-8 does not stop the writing but is recorded in error_.
 */
#include "vorlinth_domain/json/writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "json/utf8.hpp"

namespace vorlinth_domain::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

// Appends `text` in quotes, or returns false with `out` as it was before. Bytes that need no
// escape collect in [run, p): for `a"b` the a is copied, then the escaped quote, and the b follows
// at the end.
bool append_escaped(std::string& out, std::string_view text) {
    const std::size_t start_size = out.size();
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const auto* run = p;
    while (p < end) {
        p += plain_ascii_run(p, end);
        if (p == end) break;
        unsigned char c = *p;
        if (c >= 0x80) {
            std::size_t len = utf8_sequence_length(p, end);
            if (len == 0) {
                out.resize(start_size);
                return false;
            }
            // `run` stays where it is, so the character is copied unchanged along with its
            // neighbours.
            p += len;
            continue;
        }
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
                break;
        }
        ++p;
        run = p;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    out.push_back('"');
    return true;
}

Writer::Writer(std::string& out, Layout layout, std::string_view indent)
    : out_(out), layout_(layout), indent_(indent) {}

void Writer::newline_indent(std::size_t depth) {
    // One append per line: pretty files are mostly indentation.
    const std::size_t width = depth * indent_.size();
    // indentation_ holds one line feed and then as many indents as were ever needed; it only
    // grows. At depth 2 with two spaces, width is 4 and five bytes are appended. The line feed has
    // to go in first, as an empty indent would otherwise never fill it.
    while (indentation_.size() < width + 1)
        indentation_ += indentation_.empty() ? "\n" : indent_;
    out_.append(indentation_, 0, width + 1);
}

void Writer::before_value() {
    // The key has already placed the comma and the line break, so its value follows directly.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (stack_.empty()) return;
    // Pieces are handed on only ahead of an entry, so none ends between a key and its value. A
    // piece can be larger than piece_, since nothing is tested while one entry is being written.
    if (drain_ && out_.size() >= piece_) drain_(out_);
    auto& level = stack_.back();
    if (level.has_entries) out_.push_back(',');
    level.has_entries = true;
    if (layout_ == Layout::Pretty) newline_indent(stack_.size());
}

void Writer::open(char bracket) {
    before_value();
    out_.push_back(bracket);
    stack_.push_back({});
}

void Writer::close(char bracket) {
    bool had_entries = stack_.back().has_entries;
    // Popped before the line break, so that the bracket is indented like the line that opened the
    // container. An empty container stays on one line, as `{}` or `[]`.
    stack_.pop_back();
    if (had_entries && layout_ == Layout::Pretty) newline_indent(stack_.size());
    out_.push_back(bracket);
}

void Writer::begin_object() {
    open('{');
}
void Writer::end_object() {
    close('}');
}
void Writer::begin_array() {
    open('[');
}
void Writer::end_array() {
    close(']');
}

void Writer::key(std::string_view key) {
    // Kept for the error message, which names the key under which bad text was found.
    last_key_.assign(key);
    // When the short way declines the key it has written nothing, so the general way below can
    // start afresh.
    if (layout_ == Layout::Pretty && !after_key_ && !stack_.empty() && pretty_plain_key(key)) return;
    before_value();
    const std::string_view separator = layout_ == Layout::Pretty ? "\": " : "\":";
    const auto* text = reinterpret_cast<const unsigned char*>(key.data());
    if (plain_ascii_run(text, text + key.size()) == key.size()) {
        // The usual key, a plain name: one append for all of it.
        out_.push_back('"');
        out_.append(key);
        out_.append(separator);
    } else {
        escaped(key);
        // escaped() has written the closing quote itself, so the one that starts the separator is
        // dropped.
        out_.append(separator.substr(1));
    }
    after_key_ = true;
}

bool Writer::pretty_plain_key(std::string_view key) {
    const auto* text = reinterpret_cast<const unsigned char*>(key.data());
    if (plain_ascii_run(text, text + key.size()) != key.size()) return false;
    if (drain_ && out_.size() >= piece_) drain_(out_);
    // The separator, the line break and indentation, and the key with its
    // quotes and ": ", in one append: most of a data file is keys.
    Level& level = stack_.back();
    const bool comma = level.has_entries;
    level.has_entries = true;
    // Unlike in newline_indent(), the width includes the line feed: depth 3 with two spaces gives
    // 7.
    const std::size_t width = stack_.size() * indent_.size() + 1;
    while (indentation_.size() < width)
        indentation_ += indentation_.empty() ? "\n" : indent_;
    char line[128];
    // The 5 covers the comma, the opening quote and the three bytes after the key. A longer line
    // is appended in parts, so key length and depth are not limited by the buffer.
    if (width + key.size() + 5 > sizeof line) {
        if (comma) out_.push_back(',');
        out_.append(indentation_, 0, width);
        out_.push_back('"');
        out_.append(key);
        out_.append("\": ");
    } else {
        char* p = line;
        if (comma) *p++ = ',';
        p = std::copy_n(indentation_.data(), width, p);
        *p++ = '"';
        p = std::copy_n(key.data(), key.size(), p);
        p = std::copy_n("\": ", 3, p);
        out_.append(line, p);
    }
    after_key_ = true;
    return true;
}

bool Writer::escaped(std::string_view text) {
    if (append_escaped(out_, text)) return true;
    // Keep the document well-formed; the recorded error makes the result unusable anyway.
    out_ += "\"\"";
    // Only the first fault is kept. Line and column are 0, as there is no input text to point
    // into.
    if (!error_) error_ = JsonError{"text in `" + last_key_ + "` is not valid UTF-8", 0, 0};
    return false;
}

void Writer::string(std::string_view utf8) {
    before_value();
    escaped(utf8);
}

void Writer::uint(std::uint64_t value) {
    before_value();
    // Large enough for the longest values, 20 digits here or a sign and 19 digits in integer(), so
    // the conversion cannot run out of room.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, res.ptr);
}

void Writer::integer(std::int64_t value) {
    before_value();
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, res.ptr);
}

namespace {

template <class Real>
void append_real(std::string& out, Real value) {
    // JSON has no form for infinities and NaN, so they are written as null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    out.append(text);
    // A whole number stays a real number when read back by anyone.
    if (text.find_first_of(".e") == std::string_view::npos) out.append(".0");
}

}  // namespace

void Writer::f32(float value) {
    before_value();
    // Readers take a number as a double and narrow it to float. For a few
    // floats the shortest float text rounds twice on that way and comes back
    // one step off; the double's text of the same value always comes back.
    if (std::isfinite(value)) {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        double read_back = 0;
        std::from_chars(buf, res.ptr, read_back);
        // Tests the short text the way a reader would use it: 0.1f gives `0.1`, which narrows back
        // to the same float, so the short form is kept.
        if (static_cast<float>(read_back) != value) {
            append_real(out_, static_cast<double>(value));
            return;
        }
    }
    append_real(out_, value);
}

void Writer::f64(double value) {
    before_value();
    append_real(out_, value);
}

void Writer::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void Writer::null() {
    before_value();
    out_ += "null";
}

}  // namespace vorlinth_domain::json
