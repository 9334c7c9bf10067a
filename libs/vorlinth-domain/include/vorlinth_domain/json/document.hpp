#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/json/text_cursor.hpp"
#include "vorlinth_domain/json/value_cursor.hpp"

// Whole documents: one value of type T read from JSON text (nothing but
// whitespace may follow) or from a parsed value, and written as text.
namespace vorlinth_domain::json {

template <class T>
Result<T> read_document(std::string_view text) {
    TextCursor cursor(text);
    T value{};
    VL_JSON_CHECK(Codec<T>::read(cursor, value));
    VL_JSON_CHECK(cursor.finish());
    return value;
}

template <class T>
Result<T> from_value(const nlohmann::json& tree) {
    ValueCursor cursor(tree);
    T value{};
    VL_JSON_CHECK(Codec<T>::read(cursor, value));
    return value;
}

// Appends the document to `out`; fails only for text that is not valid UTF-8
// (then `out` holds an unusable document).
template <class T>
Result<void> write_document(const T& value, std::string& out, Layout layout) {
    Writer writer(out, layout);
    Codec<T>::write(writer, value);
    if (!writer.ok()) return std::unexpected(*writer.error());
    return {};
}

// `write_document`, handing the text to `drain` in pieces of about `piece`
// bytes as it goes (see `Writer::drain_in_pieces`); the last piece stays in
// `out`.
template <class T>
Result<void> write_document_in_pieces(const T& value, std::string& out, Layout layout, std::size_t piece,
                                      std::function<void(std::string&)> drain) {
    Writer writer(out, layout);
    writer.drain_in_pieces(piece, std::move(drain));
    Codec<T>::write(writer, value);
    if (!writer.ok()) return std::unexpected(*writer.error());
    return {};
}

template <class T>
Result<std::string> to_text(const T& value, Layout layout) {
    std::string out;
    VL_JSON_CHECK(write_document(value, out, layout));
    return out;
}

// The value as a parsed tree (members sorted by key), with the same keys,
// omissions and nulls as the text form.
template <class T>
Result<nlohmann::json> to_value(const T& value) {
    std::string text = VL_JSON_TRY(to_text(value, Layout::Compact));
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace vorlinth_domain::json
