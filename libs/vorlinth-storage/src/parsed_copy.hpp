#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "posix/observed_read.hpp"
#include "vorlinth_domain/records/app_data.hpp"

namespace vorlinth_storage::detail {

// The data set last read from or written to a handle's data file, kept so
// that the next operation need not parse the file again. It is handed out
// only while the file provably holds what it was made from: the same
// identity, observed when the file's last change lay before the read (see
// `ObservedRead::settled`), or else the same bytes, read again.
class ParsedCopy {
public:
    // The copy, when the file has this identity and the copy's identity is
    // settled.
    std::shared_ptr<const vorlinth_domain::AppData> if_unchanged(const FileIdentity& now) const;

    // The copy, when `read` holds exactly the bytes it was made from; the
    // read's identity then becomes the copy's. The bytes are hashed only when
    // a copy of their size is kept.
    std::shared_ptr<const vorlinth_domain::AppData> if_same_bytes(const ObservedRead& read);

    // What tells the bytes a copy was made from apart from others: their
    // size and SHA-256 digest.
    struct Bytes {
        std::uint64_t size = 0;
        std::array<unsigned char, 32> digest{};
        // False when the digest could not be taken: such bytes match nothing.
        bool taken = false;
        static Bytes of(std::string_view bytes);
        // Only the size: such bytes match nothing. Enough for a copy whose
        // settled identity proves it, since hashing a large file costs as
        // much as a good part of parsing it.
        static Bytes unhashed(std::string_view bytes) { return {bytes.size(), {}, false}; }
        friend bool operator==(const Bytes&, const Bytes&) = default;
    };

    // Keeps `data` as the parsed form of the bytes `made_from`, found in a
    // file of `identity` (none: known only by its bytes). The data set is
    // shared, never changed: whoever changes it works on a copy.
    void remember(Bytes made_from, const std::optional<FileIdentity>& identity, bool settled,
                  std::shared_ptr<const vorlinth_domain::AppData> data);

    void forget();

private:
    struct Entry {
        std::optional<FileIdentity> identity;
        bool settled = false;
        Bytes made_from;
        std::shared_ptr<const vorlinth_domain::AppData> data;
    };
    mutable std::mutex mutex_;
    std::optional<Entry> entry_;
};

}  // namespace vorlinth_storage::detail
