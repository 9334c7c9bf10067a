/*
 * Renders values as debug text, either compact on one line or indented over several. The builders
 * append one rendered field at a time: the first field writes the opening bracket, finish() writes
 * the closing one, and the any_ flag ties the two together. finish() moves the text out, so it
 * must be the last call on a builder.
 */
#include "vorlinth_domain/debug_form.hpp"

#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain::debug_form {

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Step step = next_utf8(text, pos);
        // Bytes that are not valid UTF-8 are written one by one, such as \x{ff}, so broken input
        // stays visible.
        if (!step.valid) {
            for (std::size_t i = 0; i < step.length; ++i) {
                out += fmt::format("\\x{{{:02x}}}", static_cast<unsigned char>(text[pos + i]));
            }
        } else {
            switch (step.scalar) {
                case U'"':
                    out += "\\\"";
                    break;
                case U'\\':
                    out += "\\\\";
                    break;
                case U'\n':
                    out += "\\n";
                    break;
                case U'\r':
                    out += "\\r";
                    break;
                case U'\t':
                    out += "\\t";
                    break;
                case U'\0':
                    out += "\\0";
                    break;
                default:
                    if (is_control(step.scalar)) {
                        out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(step.scalar));
                    } else {
                        out.append(text.substr(pos, step.length));
                    }
            }
        }
        pos += step.length;
    }
    out += '"';
    return out;
}

// The first line stays as it is because it follows the field name or bracket. Each level indents
// the already indented text of the level below, so deeper nesting adds up.
std::string indent_nested(std::string_view rendered) {
    std::string out;
    out.reserve(rendered.size());
    for (char c : rendered) {
        out += c;
        if (c == '\n') out += "    ";
    }
    return out;
}

Tuple& Tuple::field_rendered(std::string_view rendered) {
    if (alternate_) {
        out_ += any_ ? "\n    " : "(\n    ";
        out_ += indent_nested(rendered);
        out_ += ',';
    } else {
        out_ += any_ ? ", " : "(";
        out_ += rendered;
    }
    any_ = true;
    return *this;
}

std::string Tuple::finish() {
    if (any_) out_ += alternate_ ? "\n)" : ")";
    return std::move(out_);
}

Struct& Struct::field_rendered(std::string_view name, std::string_view rendered) {
    if (alternate_) {
        out_ += any_ ? "\n    " : " {\n    ";
        out_ += name;
        out_ += ": ";
        out_ += indent_nested(rendered);
        out_ += ',';
    } else {
        out_ += any_ ? ", " : " { ";
        out_ += name;
        out_ += ": ";
        out_ += rendered;
    }
    any_ = true;
    return *this;
}

std::string Struct::finish() {
    if (any_) out_ += alternate_ ? "\n}" : " }";
    return std::move(out_);
}

}  // namespace vorlinth_domain::debug_form
