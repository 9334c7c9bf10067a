#include "parsed_copy.hpp"

#include <xxhash.h>

#include <utility>

namespace vorlinth_storage::detail {

using vorlinth_domain::AppData;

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
    if (!entry_ || !entry_->data || !entry_->settled || entry_->identity != now) return nullptr;
    return entry_->data;
}

std::shared_ptr<const AppData> ParsedCopy::if_file_holds_same_bytes(const std::filesystem::path& path) {
    Bytes kept;
    {
        std::lock_guard lock(mutex_);
        if (!entry_ || !entry_->data || !entry_->made_from.taken) return nullptr;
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
                          std::shared_ptr<AppData> data) {
    Entry entry{identity, identity && settled, made_from, std::move(data)};
    std::lock_guard lock(mutex_);
    entry_ = std::move(entry);
}

void ParsedCopy::forget() {
    std::lock_guard lock(mutex_);
    entry_.reset();
}

AppData ParsedCopy::hand_over(std::shared_ptr<const AppData> kept) {
    std::unique_lock lock(mutex_);
    // Held by the entry and `kept` alone: no reader has it, and none can get
    // it while the mutex is held.
    if (entry_ && entry_->data && entry_->data == kept && kept.use_count() == 2) {
        kept.reset();
        AppData data = std::move(*entry_->data);
        entry_->data.reset();
        entry_->handed_over = true;
        return data;
    }
    lock.unlock();
    return AppData(*kept);
}

void ParsedCopy::give_back(AppData data) {
    auto returned = std::make_shared<AppData>(std::move(data));
    std::lock_guard lock(mutex_);
    if (!entry_ || !entry_->handed_over) return;
    entry_->data = std::move(returned);
    entry_->handed_over = false;
}

}  // namespace vorlinth_storage::detail
