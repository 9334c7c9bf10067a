#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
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

    // The copy, when the file at `path` holds exactly the bytes it was made
    // from, read in pieces and fingerprinted (never whole in memory); the
    // read's identity then becomes the copy's. The file is read only when a
    // copy of its size is kept.
    std::shared_ptr<const vorlinth_domain::AppData> if_file_holds_same_bytes(const std::filesystem::path& path);

    // What tells the bytes a copy was made from apart from others: their
    // size and 128-bit XXH3 hash. The hash guards against accidents (another
    // program's write that keeps the size and lands within a clock tick), not
    // against a forger, who could write the file anyway.
    struct Bytes {
        std::uint64_t size = 0;
        std::array<std::uint64_t, 2> digest{};
        // False for bytes known only by their size: they match nothing.
        bool taken = false;
        static Bytes of(std::string_view bytes);
        // Only the size: such bytes match nothing. Enough for a copy whose
        // settled identity proves it.
        static Bytes unhashed(std::string_view bytes) { return {bytes.size(), {}, false}; }
        friend bool operator==(const Bytes&, const Bytes&) = default;
    };

    // `Bytes::of` for bytes that come in pieces, such as a file being written.
    class Fingerprint {
    public:
        Fingerprint();
        void add(std::string_view piece);
        Bytes bytes() const;

    private:
        struct FreeState {
            void operator()(void* state) const;
        };
        std::unique_ptr<void, FreeState> state_;
        std::uint64_t size_ = 0;
    };

    // Keeps `data` as the parsed form of the bytes `made_from`, found in a
    // file of `identity` (none: known only by its bytes). The data set is
    // shared with readers and never changed while anyone else holds it (see
    // `hand_over`).
    void remember(Bytes made_from, const std::optional<FileIdentity>& identity, bool settled,
                  std::shared_ptr<vorlinth_domain::AppData> data);

    void forget();

    // The data set `kept` (handed out by this copy) for a change: moved out
    // when nothing else holds it, and then the copy keeps no data set until
    // `give_back` or the next `remember`; else a copy of it.
    vorlinth_domain::AppData hand_over(std::shared_ptr<const vorlinth_domain::AppData> kept);
    // Takes back a data set handed over and left unchanged, unless the copy
    // has been replaced or forgotten meanwhile.
    void give_back(vorlinth_domain::AppData data);

private:
    struct Entry {
        std::optional<FileIdentity> identity;
        bool settled = false;
        Bytes made_from;
        // None while handed over for a change.
        std::shared_ptr<vorlinth_domain::AppData> data;
        bool handed_over = false;
    };
    mutable std::mutex mutex_;
    std::optional<Entry> entry_;
};

}  // namespace vorlinth_storage::detail
