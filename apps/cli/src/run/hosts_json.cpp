#include "run/hosts_json.hpp"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>

namespace vorlinth_cli {

namespace {

// Pieces of the document are kept in chunks of about this size: one string
// of the whole document would be copied on every growth.
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

// A JSON string as `json_text` writes it (invalid UTF-8 replaced). Plain
// printable ASCII, most of an inventory, is quoted as it is; anything else
// goes through the JSON library, so escapes and replacements are its own.
void append_quoted(std::string& out, const std::string& text) {
    const bool plain =
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (!plain) {
        out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// A list of strings as an item of a host: each entry on a line of its own,
// the closing bracket at the host's key indentation.
void append_string_list(std::string& out, const std::vector<std::string>& entries) {
    if (entries.empty()) {
        out += "[]";
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out += i == 0 ? "\n        " : ",\n        ";
        append_quoted(out, entries[i]);
    }
    out += "\n      ]";
}

void append_cloud(std::string& out, const std::optional<vorlinth_domain::CloudOrigin>& origin) {
    if (!origin) {
        out += "null";
        return;
    }
    out += "{\n        \"instance_id\": ";
    append_quoted(out, origin->instance_id);
    out += origin->missing ? ",\n        \"missing\": true,\n        \"provider\": "
                           : ",\n        \"missing\": false,\n        \"provider\": ";
    append_quoted(out, origin->provider);
    out += ",\n        \"region\": ";
    append_quoted(out, origin->region);
    out += "\n      }";
}

}  // namespace

void HostsJson::add(const vorlinth_domain::Host& stored, const vorlinth_domain::Host& effective) {
    if (chunks_.empty() || chunks_.back().size() >= kChunkBytes) {
        chunks_.emplace_back();
        chunks_.back().reserve(kChunkBytes + 4096);
    }
    std::string& out = chunks_.back();
    // The keys in byte order, as the tree would sort them.
    out += chunks_.size() == 1 && out.empty() ? "\n    {\n      \"address\": " : ",\n    {\n      \"address\": ";
    append_quoted(out, effective.address);
    out += ",\n      \"cloud\": ";
    append_cloud(out, stored.cloud_origin);
    out += stored.favorite ? ",\n      \"favorite\": true,\n      \"group_id\": "
                           : ",\n      \"favorite\": false,\n      \"group_id\": ";
    out += stored.group_id ? '"' + stored.group_id->hyphenated() + '"' : std::string("null");
    out += ",\n      \"id\": \"";
    out += stored.id.hyphenated();
    out += "\",\n      \"name\": ";
    append_quoted(out, stored.name);
    out += ",\n      \"port\": ";
    out += std::to_string(effective.port);
    out += ",\n      \"tags\": ";
    append_string_list(out, stored.tags);
    out += ",\n      \"username\": ";
    append_quoted(out, effective.username);
    out += "\n    }";
}

void HostsJson::each_piece(const std::function<void(std::string_view)>& take) const {
    take("{\n  \"format\": \"vorlinth-cli\",\n  \"hosts\": ");
    if (chunks_.empty()) {
        take("[]");
    } else {
        take("[");
        for (const auto& chunk : chunks_)
            take(chunk);
        take("\n  ]");
    }
    take(",\n  \"version\": 1\n}\n");
}

std::string HostsJson::text() const {
    std::string document;
    each_piece([&](std::string_view piece) { document += piece; });
    return document;
}

void HostsJson::print() const {
    each_piece([](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
}

}  // namespace vorlinth_cli
