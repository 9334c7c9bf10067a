/*
 * Carries optional file attributes to and from the wire as a flags word followed by just the
 * fields those flags announce. Writer and reader go through the fields in the same order, so a
 * change to one needs the same change in the other. The reader gives no attributes at all when a
 * field it was promised is missing.
 */
#include "vorlinth_sftp/protocol/file_attributes.hpp"

namespace vorlinth_sftp::protocol {

void write_attributes(WireWriter& out, const FileAttributes& a) {
    std::uint32_t flags = 0;
    if (a.size) flags |= ATTR_SIZE;
    // Both ids share one flag, so a uid without a gid, or the reverse, is left out.
    if (a.uid && a.gid) flags |= ATTR_UIDGID;
    if (a.permissions) flags |= ATTR_PERMISSIONS;
    if (a.atime || a.mtime) flags |= ATTR_ACMODTIME;
    if (!a.extended.empty()) flags |= ATTR_EXTENDED;
    out.u32(flags);
    if (a.size) out.u64(*a.size);
    if (flags & ATTR_UIDGID) out.u32(*a.uid).u32(*a.gid);
    if (a.permissions) out.u32(*a.permissions);
    if (flags & ATTR_ACMODTIME) {
        // The times share a flag too, but here the one that is set stands in for the other: an
        // mtime of 100 alone is sent as 100 and 100.
        out.u32(a.atime ? *a.atime : *a.mtime);
        out.u32(a.mtime ? *a.mtime : *a.atime);
    }
    if (!a.extended.empty()) {
        out.u32(static_cast<std::uint32_t>(a.extended.size()));
        for (const auto& [type, data] : a.extended)
            out.string(type).string(data);
    }
}

std::optional<FileAttributes> read_attributes(WireReader& in) {
    auto flags = in.u32();
    if (!flags) return std::nullopt;
    FileAttributes a;
    if (*flags & ATTR_SIZE) {
        a.size = in.u64();
        if (!a.size) return std::nullopt;
    }
    if (*flags & ATTR_UIDGID) {
        a.uid = in.u32();
        a.gid = in.u32();
        if (!a.gid) return std::nullopt;
    }
    if (*flags & ATTR_PERMISSIONS) {
        a.permissions = in.u32();
        if (!a.permissions) return std::nullopt;
    }
    if (*flags & ATTR_ACMODTIME) {
        a.atime = in.u32();
        a.mtime = in.u32();
        if (!a.mtime) return std::nullopt;
    }
    if (*flags & ATTR_EXTENDED) {
        auto count = in.u32();
        if (!count) return std::nullopt;
        // Each pair takes at least eight bytes, so a count the packet cannot
        // hold fails here instead of reserving memory for it.
        if (*count > in.remaining() / 8) return std::nullopt;
        for (std::uint32_t i = 0; i < *count; ++i) {
            auto type = in.string();
            auto data = in.string();
            // Testing the second string alone covers the first only as long as a failed read makes
            // the next one fail too.
            if (!data) return std::nullopt;
            a.extended.emplace_back(std::move(*type), std::move(*data));
        }
    }
    return a;
}

}  // namespace vorlinth_sftp::protocol
