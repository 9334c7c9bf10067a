#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "host_index.hpp"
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
    ParsedCopy();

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
    // `hosts`, when given, is the index of `data`'s hosts.
    void remember(Bytes made_from, const std::optional<FileIdentity>& identity, bool settled,
                  std::shared_ptr<vorlinth_domain::AppData> data, std::shared_ptr<const HostIndex> hosts = nullptr);

    void forget();

    // Saves the file does not hold yet (see `background_saves.hpp`).
    //
    // Keeps `data` as the latest saved data set, ahead of the file: until
    // `written` says the file holds it, every load through the handle is
    // given it without looking at the file. Gives the number of this data
    // set, counted from 1.
    std::uint64_t remember_ahead(std::shared_ptr<vorlinth_domain::AppData> data,
                                 std::shared_ptr<const HostIndex> hosts = nullptr);
    // What a load gets while the copy is ahead of the file.
    struct AheadRead {
        bool ahead = false;
        std::shared_ptr<const vorlinth_domain::AppData> data;
        // Ahead, but the data set is out for a change on this very thread (a
        // load nested in the change): the file's older content must not
        // stand in for it.
        bool busy = false;
    };
    // While the copy is ahead of the file, its data set; a load on another
    // thread waits while the data set is out for a change.
    AheadRead if_ahead();
    // The latest data set ahead of the file and its number, for the writer;
    // none while it is out for a change (the writer tries again when it is
    // back) or when nothing is ahead.
    struct ToWrite {
        std::shared_ptr<const vorlinth_domain::AppData> data;
        std::uint64_t number = 0;
    };
    std::optional<ToWrite> to_write();
    // Waits until `to_write` has something, or nothing is ahead any more.
    std::optional<ToWrite> wait_to_write();
    // The file now holds data set `number`: the copy is known by these bytes
    // and this identity (seen under the lock right after the write), unless
    // a later data set is ahead of the file already.
    void written(std::uint64_t number, Bytes made_from, const std::optional<FileIdentity>& identity, bool settled);
    // The write of the data sets ahead failed: the copy keeps nothing, and
    // a data set loaded before this moment is built on saves that are lost.
    void write_failed();
    // Changes whenever a write fails; a save of a data set loaded in an
    // earlier epoch is refused. Unique across copies.
    std::uint64_t epoch() const;
    // Notes on the calling thread the epoch its load began in; a save on
    // the thread then asks whether a write failed since.
    void note_load_on_this_thread() const;
    bool loaded_before_a_failed_write() const;

    // The data set `kept` (handed out by this copy) for a change: moved out
    // when nothing else holds it, and then the copy keeps no data set until
    // `give_back` or the next `remember`; else a copy of it. With it, the
    // index of its hosts when one was made.
    struct Lent {
        vorlinth_domain::AppData data;
        std::shared_ptr<const HostIndex> hosts;
    };
    Lent hand_over(std::shared_ptr<const vorlinth_domain::AppData> kept);

    // The index of the hosts of `data` when it is the kept data set (made
    // now if it was not yet); none for any other data set.
    std::shared_ptr<const HostIndex> hosts_of(const vorlinth_domain::AppData& data);
    // Makes the index of data set `number`'s hosts, while it is kept without
    // one: the writer's, beside its write, so that the next change of a host
    // need not make it.
    void index_hosts(std::uint64_t number, const std::shared_ptr<const vorlinth_domain::AppData>& data);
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
        // The index of the data set's hosts, once asked for (or kept from
        // the data set it was made from by a change of one host).
        std::shared_ptr<const HostIndex> hosts;
        bool handed_over = false;
        std::thread::id handed_to{};
        // Holds saves that the file does not hold yet.
        bool ahead = false;
        std::uint64_t number = 0;
    };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Entry> entry_;
    // The number of the last data set remembered ahead, kept across entries.
    std::uint64_t last_number_ = 0;
    std::uint64_t epoch_;
    // The first epoch of this copy: a thread's note of an older one belongs
    // to another copy that lived at this address.
    std::uint64_t born_;
};

}  // namespace vorlinth_storage::detail
