#include "aws/ec2_xml.hpp"

#include <pugixml.hpp>

#include <charconv>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_cloud::aws::detail {
namespace {

std::string_view xml_local_name(const char* name) {
    std::string_view text(name);
    const auto colon = text.rfind(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

void append_xml_scalar(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A character XML allows: no NUL or other C0 control but tab and line
// breaks, no surrogate, nothing past U+10FFFF, not U+FFFE or U+FFFF.
bool xml_char_allowed(std::uint32_t c) {
    if (c == 0x9 || c == 0xA || c == 0xD) return true;
    if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return false;
    return c <= 0x10FFFF;
}

std::string xml_trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

struct XmlFrame {
    pugi::xml_node node;
    pugi::xml_node next_child;
    std::string buffer;
};

}  // namespace

std::string resolve_xml_references(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] != '&') {
            out += raw[i++];
            continue;
        }
        const auto semicolon = raw.find(';', i);
        if (semicolon == std::string_view::npos) {
            out += raw.substr(i);  // no reference: kept as it stands
            break;
        }
        const std::string_view name = raw.substr(i + 1, semicolon - i - 1);
        i = semicolon + 1;
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t c = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), c, hex ? 16 : 10);
            if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size() && xml_char_allowed(c))
                append_xml_scalar(out, c);
            // an invalid character number is dropped
        }
        // any other entity is dropped
    }
    return out;
}

bool walk_ec2_xml(std::string_view body, const XmlEvents& events) {
    if (!vorlinth_domain::is_valid_utf8(body)) return false;
    pugi::xml_document document;
    // No escapes (they are resolved above, other entities dropped), no
    // document type or processing instructions kept: nothing a document
    // declares is ever expanded.
    const unsigned options = pugi::parse_cdata | pugi::parse_eol;
    const pugi::xml_parse_result parsed =
        document.load_buffer(body.data(), body.size(), options, pugi::encoding_utf8);
    if (!parsed) return false;
    // One root element and nothing but markup around it: the parser itself
    // would also take a fragment of several elements or loose text.
    pugi::xml_node root;
    for (pugi::xml_node top = document.first_child(); top; top = top.next_sibling()) {
        if (top.type() == pugi::node_element) {
            if (root) return false;
            root = top;
        } else if (top.type() == pugi::node_pcdata || top.type() == pugi::node_cdata) {
            return false;
        }
    }
    if (!root) return false;
    std::vector<std::string_view> path;
    std::vector<XmlFrame> stack;
    path.push_back(xml_local_name(root.name()));
    if (events.start) events.start(path);
    stack.push_back({root, root.first_child(), {}});
    // Iterative, so that a deep document cannot exhaust the stack.
    while (!stack.empty()) {
        XmlFrame& frame = stack.back();
        if (!frame.next_child) {
            const std::string text = xml_trimmed(frame.buffer);
            if (events.end) events.end(path, text);
            path.pop_back();
            stack.pop_back();
            continue;
        }
        pugi::xml_node child = frame.next_child;
        frame.next_child = child.next_sibling();
        switch (child.type()) {
            case pugi::node_pcdata:
                frame.buffer += resolve_xml_references(child.value());
                break;
            case pugi::node_cdata:
                frame.buffer += child.value();
                break;
            case pugi::node_element:
                frame.buffer.clear();  // emptied at every start and end tag
                path.push_back(xml_local_name(child.name()));
                if (events.start) events.start(path);
                stack.push_back({child, child.first_child(), {}});
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace vorlinth_cloud::aws::detail
