#include "parsed_copy.hpp"

#include <openssl/evp.h>

#include <utility>

namespace vorlinth_storage::detail {

using vorlinth_domain::AppData;

ParsedCopy::Bytes ParsedCopy::Bytes::of(std::string_view bytes) {
    Bytes made_from{bytes.size(), {}, false};
    made_from.taken =
        ::EVP_Digest(bytes.data(), bytes.size(), made_from.digest.data(), nullptr, ::EVP_sha256(), nullptr) == 1;
    return made_from;
}

std::shared_ptr<const AppData> ParsedCopy::if_unchanged(const FileIdentity& now) const {
    std::lock_guard lock(mutex_);
    if (!entry_ || !entry_->settled || entry_->identity != now) return nullptr;
    return entry_->data;
}

std::shared_ptr<const AppData> ParsedCopy::if_same_bytes(const ObservedRead& read) {
    {
        std::lock_guard lock(mutex_);
        if (!entry_ || !entry_->made_from.taken || entry_->made_from.size != read.bytes.size()) return nullptr;
    }
    const Bytes read_bytes = Bytes::of(read.bytes);
    std::lock_guard lock(mutex_);
    if (!entry_ || !read_bytes.taken || entry_->made_from != read_bytes) return nullptr;
    entry_->identity = read.identity;
    entry_->settled = read.identity && read.settled;
    return entry_->data;
}

void ParsedCopy::remember(Bytes made_from, const std::optional<FileIdentity>& identity, bool settled,
                          std::shared_ptr<const AppData> data) {
    Entry entry{identity, identity && settled, made_from, std::move(data)};
    std::lock_guard lock(mutex_);
    entry_ = std::move(entry);
}

void ParsedCopy::forget() {
    std::lock_guard lock(mutex_);
    entry_.reset();
}

}  // namespace vorlinth_storage::detail
