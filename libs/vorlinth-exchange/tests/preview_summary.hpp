#pragma once

#include <fmt/format.h>

#include <string>

#include "vorlinth_exchange/folder_paths.hpp"
#include "vorlinth_exchange/previews.hpp"

// What a reviewer sees of a preview, without the random ids: one line per
// host (name|address|port|user[|proxy]|group path), the groups, the notes.
inline std::string preview_summary(const vorlinth_exchange::ImportPreview& preview) {
    const auto paths = vorlinth_exchange::group_path_map(preview.groups);
    std::string out;
    for (const auto& host : preview.hosts) {
        out += fmt::format("{}|{}|{}|{}", host.name, host.address, host.port, host.username);
        if (host.proxy) {
            out +=
                fmt::format("|{} {}:{} {}", host.proxy->kind == vorlinth_domain::ProxyKind::Socks5 ? "socks5" : "http",
                            host.proxy->address, host.proxy->port, host.proxy->username.value_or("-"));
        }
        const auto path = host.group_id ? paths.find(*host.group_id) : paths.end();
        out += "|" + (path == paths.end() ? std::string("ungrouped") : path->second) + "\n";
    }
    for (const auto& group : preview.groups)
        out += "group " + paths.at(group.id) + "\n";
    for (const auto& note : preview.notes)
        out += fmt::format("{}: {}\n", note.line ? std::to_string(*note.line) : "-", note.message);
    return out;
}
