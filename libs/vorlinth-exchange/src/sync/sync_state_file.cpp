#include <system_error>

#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_exchange/sync_state.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_domain::json {

template <>
struct RecordFields<vorlinth_exchange::SyncState> {
    static constexpr std::string_view expecting = "struct SyncState";
    static std::span<const Field<vorlinth_exchange::SyncState>> fields() {
        using S = vorlinth_exchange::SyncState;
        static constexpr Field<S> table[] = {
            required<&S::remote>("remote"),
            optional<&S::remote_revision>("remoteRevision", Absent::Null, InArray::Optional),
            optional<&S::local_digest>("localDigest", Absent::Null, InArray::Optional),
        };
        return table;
    }
};

}  // namespace vorlinth_domain::json

namespace vorlinth_exchange {
namespace json = vorlinth_domain::json;

SyncResult<SyncState> parse_sync_state(std::string_view text) {
    return VL_TRY(json::read_document<SyncState>(text));
}

SyncResult<std::optional<SyncState>> load_sync_state(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    // The state file is ours and small; the data file's own limit bounds it.
    auto bytes = vorlinth_storage::read_file_limited(path, kEnvelopeSizeLimit, "sync state file");
    if (!bytes) {
        if (const auto* io = bytes.error().get_if<vorlinth_storage::StorageError::Io>()) {
            if (io->error.is_not_found()) return std::nullopt;
            return std::unexpected(SyncError(io->error));
        }
        return std::unexpected(SyncError(std::move(bytes).error()));
    }
    return VL_TRY(parse_sync_state(*bytes));
}

SyncResult<void> write_sync_file(const std::filesystem::path& path, std::string_view bytes) {
    auto written = vorlinth_storage::write_file_atomic(path, bytes);
    if (written) return {};
    if (const auto* io = written.error().get_if<vorlinth_storage::StorageError::Io>())
        return std::unexpected(SyncError(io->error));
    return std::unexpected(SyncError(std::move(written).error()));
}

SyncResult<void> save_sync_state(const std::filesystem::path& path, const SyncState& state) {
    std::string text;
    VL_TRY_VOID(json::write_document(state, text, json::Layout::Pretty));
    return write_sync_file(path, text);
}

std::filesystem::path with_sync_extension(const std::filesystem::path& path, std::string_view extension) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    std::string renamed = (dot == std::string::npos || dot == 0) ? name + "." : name.substr(0, dot + 1);
    renamed += extension;
    return path.parent_path() / renamed;
}

}  // namespace vorlinth_exchange
