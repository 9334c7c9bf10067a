/*
 * Derives an entry's kind from its POSIX mode and sorts listings by kind, then by name without
 * regard to case.
 */
#include "vorlinth_sftp/remote_entry.hpp"

#include <algorithm>
#include <tuple>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_sftp {

// Masks out the file type: 0100644 gives 0100000, a file. Missing permissions give Other.
RemoteEntryKind kind_of(const std::optional<std::uint32_t>& permissions) {
    if (!permissions) return RemoteEntryKind::Other;
    switch (*permissions & 0170000) {
        case 0040000:
            return RemoteEntryKind::Directory;
        case 0100000:
            return RemoteEntryKind::File;
        case 0120000:
            return RemoteEntryKind::Symlink;
        default:
            return RemoteEntryKind::Other;
    }
}

void sort_entries(std::vector<RemoteEntry>& entries) {
    struct Keyed {
        std::string lower;
        RemoteEntry entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (auto& entry : entries)
        keyed.push_back({vorlinth_domain::unicode_lower(entry.name), std::move(entry)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // Kinds sort in the order of their enumerators; the exact name separates "A" from "a".
        return std::tie(a.entry.kind, a.lower, a.entry.name) < std::tie(b.entry.kind, b.lower, b.entry.name);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        entries[i] = std::move(keyed[i].entry);
}

}  // namespace vorlinth_sftp
