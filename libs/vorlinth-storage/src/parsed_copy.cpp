#include "parsed_copy.hpp"

#include <xxhash.h>

#include <atomic>
#include <utility>
#include <vector>

namespace vorlinth_storage::detail {

using vorlinth_domain::AppData;

namespace {

// Epochs are drawn from one counter, so that no two copies (nor one copy
// before and after a failed write) ever share one.
std::uint64_t next_epoch() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// The epoch each thread's last load through a copy began in, by copy.
thread_local std::vector<std::pair<const void*, std::uint64_t>> loaded_epochs;

}  // namespace

ParsedCopy::ParsedCopy() : epoch_(next_epoch()), born_(epoch_) {}

void ParsedCopy::note_load_on_this_thread() const {
    const std::uint64_t now = epoch();
    for (auto& [copy, epoch] : loaded_epochs) {
        if (copy == this) {
            epoch = now;
            return;
        }
    }
    // A handful of handles per thread at most; stale entries are told apart
    // by `born_`, so the list is only trimmed when it grows.
    if (loaded_epochs.size() >= 64) loaded_epochs.clear();
    loaded_epochs.emplace_back(this, now);
}

bool ParsedCopy::loaded_before_a_failed_write() const {
    const std::uint64_t now = epoch();
    for (const auto& [copy, epoch] : loaded_epochs) {
        if (copy == this) return epoch >= born_ && epoch < now;
    }
    return false;
}

ParsedCopy::Bytes ParsedCopy::Bytes::of(std::string_view bytes) {
    const XXH128_hash_t hash = ::XXH3_128bits(bytes.data(), bytes.size());
    return {bytes.size(), {hash.low64, hash.high64}, true};
}

ParsedCopy::Fingerprint::Fingerprint() : state_(::XXH3_createState()) {
    if (state_) ::XXH3_128bits_reset(static_cast<XXH3_state_t*>(state_.get()));
}

void ParsedCopy::Fingerprint::FreeState::operator()(void* state) const {
    ::XXH3_freeState(static_cast<XXH3_state_t*>(state));
}

void ParsedCopy::Fingerprint::add(std::string_view piece) {
    size_ += piece.size();
    if (state_) ::XXH3_128bits_update(static_cast<XXH3_state_t*>(state_.get()), piece.data(), piece.size());
}

ParsedCopy::Bytes ParsedCopy::Fingerprint::bytes() const {
    // Without a state (out of memory) the bytes match nothing, which only
    // costs the next load a parse.
    if (!state_) return {size_, {}, false};
    const XXH128_hash_t hash = ::XXH3_128bits_digest(static_cast<const XXH3_state_t*>(state_.get()));
    return {size_, {hash.low64, hash.high64}, true};
}

std::shared_ptr<const AppData> ParsedCopy::if_unchanged(const FileIdentity& now) const {
    std::lock_guard lock(mutex_);
    if (entry_ && entry_->ahead) return entry_->data;
    if (!entry_ || !entry_->data || !entry_->settled || entry_->identity != now) return nullptr;
    return entry_->data;
}

std::shared_ptr<const AppData> ParsedCopy::if_file_holds_same_bytes(const std::filesystem::path& path) {
    Bytes kept;
    {
        std::lock_guard lock(mutex_);
        if (!entry_ || entry_->ahead || !entry_->data || !entry_->made_from.taken) return nullptr;
        kept = entry_->made_from;
    }
    Fingerprint fingerprint;
    auto read = read_file_in_pieces_observed(path, kept.size, [&](std::string_view piece) { fingerprint.add(piece); });
    if (!read || read->size != kept.size) return nullptr;
    const Bytes bytes = fingerprint.bytes();
    std::lock_guard lock(mutex_);
    if (!entry_ || !entry_->data || !bytes.taken || entry_->made_from != bytes) return nullptr;
    entry_->identity = read->identity;
    entry_->settled = read->identity && read->settled;
    return entry_->data;
}

void ParsedCopy::remember(Bytes made_from, const std::optional<FileIdentity>& identity, bool settled,
                          std::shared_ptr<AppData> data, std::shared_ptr<const HostIndex> hosts) {
    Entry entry{identity, identity && settled, made_from, std::move(data), std::move(hosts)};
    std::lock_guard lock(mutex_);
    // A read that began before a save must not replace what the save keeps
    // ahead of the file.
    if (entry_ && entry_->ahead) return;
    entry_ = std::move(entry);
    changed_.notify_all();
}

void ParsedCopy::forget() {
    std::lock_guard lock(mutex_);
    entry_.reset();
    changed_.notify_all();
}

std::uint64_t ParsedCopy::remember_ahead(std::shared_ptr<AppData> data, std::shared_ptr<const HostIndex> hosts) {
    std::lock_guard lock(mutex_);
    Entry entry;
    entry.data = std::move(data);
    entry.hosts = std::move(hosts);
    entry.ahead = true;
    entry.number = ++last_number_;
    entry_ = std::move(entry);
    changed_.notify_all();
    return last_number_;
}

ParsedCopy::AheadRead ParsedCopy::if_ahead() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!entry_ || !entry_->ahead) return {};
        if (entry_->data) return {true, entry_->data, false};
        // Out for a change: back in a moment, unless the change is this
        // thread's own.
        if (entry_->handed_to == std::this_thread::get_id()) return {true, nullptr, true};
        changed_.wait(lock);
    }
}

std::optional<ParsedCopy::ToWrite> ParsedCopy::to_write() {
    std::lock_guard lock(mutex_);
    if (!entry_ || !entry_->ahead || !entry_->data) return std::nullopt;
    return ToWrite{entry_->data, entry_->number};
}

std::optional<ParsedCopy::ToWrite> ParsedCopy::wait_to_write() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!entry_ || !entry_->ahead) return std::nullopt;
        if (entry_->data) return ToWrite{entry_->data, entry_->number};
        changed_.wait(lock);
    }
}

void ParsedCopy::written(std::uint64_t number, Bytes made_from, const std::optional<FileIdentity>& identity,
                         bool settled) {
    std::lock_guard lock(mutex_);
    if (!entry_ || !entry_->ahead || entry_->number != number) return;
    entry_->ahead = false;
    entry_->made_from = made_from;
    entry_->identity = identity;
    entry_->settled = identity && settled;
    changed_.notify_all();
}

void ParsedCopy::write_failed() {
    std::lock_guard lock(mutex_);
    entry_.reset();
    epoch_ = next_epoch();
    changed_.notify_all();
}

std::uint64_t ParsedCopy::epoch() const {
    std::lock_guard lock(mutex_);
    return epoch_;
}

ParsedCopy::Lent ParsedCopy::hand_over(std::shared_ptr<const AppData> kept) {
    std::unique_lock lock(mutex_);
    const bool is_kept = entry_ && entry_->data && entry_->data == kept;
    std::shared_ptr<const HostIndex> hosts = is_kept ? entry_->hosts : nullptr;
    // Held by the entry and `kept` alone: no reader has it, and none can get
    // it while the mutex is held.
    if (is_kept && kept.use_count() == 2) {
        kept.reset();
        AppData data = std::move(*entry_->data);
        entry_->data.reset();
        entry_->handed_over = true;
        entry_->handed_to = std::this_thread::get_id();
        return {std::move(data), std::move(hosts)};
    }
    lock.unlock();
    return {AppData(*kept), std::move(hosts)};
}

std::shared_ptr<const HostIndex> ParsedCopy::hosts_of(const AppData& data) {
    std::lock_guard lock(mutex_);
    if (!entry_ || entry_->data.get() != &data) return nullptr;
    if (!entry_->hosts) entry_->hosts = std::make_shared<const HostIndex>(data.hosts);
    return entry_->hosts;
}

void ParsedCopy::give_back(AppData data) {
    auto returned = std::make_shared<AppData>(std::move(data));
    std::lock_guard lock(mutex_);
    if (!entry_ || !entry_->handed_over) return;
    entry_->data = std::move(returned);
    entry_->handed_over = false;
    changed_.notify_all();
}

void ParsedCopy::index_hosts(std::uint64_t number, const std::shared_ptr<const AppData>& data) {
    const auto wanted = [&] { return entry_ && entry_->number == number && entry_->data == data && !entry_->hosts; };
    {
        std::lock_guard lock(mutex_);
        if (!wanted()) return;
    }
    // Made outside the mutex: the loads through the handle go on meanwhile.
    auto hosts = std::make_shared<const HostIndex>(data->hosts);
    std::lock_guard lock(mutex_);
    if (wanted()) entry_->hosts = std::move(hosts);
}

}  // namespace vorlinth_storage::detail
