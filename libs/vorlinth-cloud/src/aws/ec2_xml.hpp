#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The EC2 replies are read as a sequence of element starts and ends, each
// with the path of open elements by local name (after the last ":"); an
// end carries the element's text: the character data after its last child
// element, trimmed. Only the five predefined entities and character
// references are resolved; any other entity reference (one a document type
// declares included) is dropped, never expanded.
namespace vorlinth_cloud::aws::detail {

struct XmlEvents {
    std::function<void(const std::vector<std::string_view>& path)> start;
    std::function<void(const std::vector<std::string_view>& path, const std::string& text)> end;
};

// False when the body is not UTF-8 or not a well-formed document.
bool walk_ec2_xml(std::string_view body, const XmlEvents& events);

// Resolves the references of raw character data (exposed for tests).
std::string resolve_xml_references(std::string_view raw);

}  // namespace vorlinth_cloud::aws::detail
