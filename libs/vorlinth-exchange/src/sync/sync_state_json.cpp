/*
 * Turns the sync state into JSON text and back, with one field table describing the record, so a
 * renamed key changes the format of state files already on disk.
 */
#include "vorlinth_domain/json/data_file.hpp"
#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_exchange/sync_state.hpp"

namespace vorlinth_domain::json {

template <>
struct RecordFields<vorlinth_exchange::SyncState> {
    static constexpr std::string_view expecting = "struct SyncState";
    static std::span<const Field<vorlinth_exchange::SyncState>> fields() {
        using S = vorlinth_exchange::SyncState;
        // The table is static, so the returned span stays valid after the call. Only the remote is
        // required, since a fresh state has neither a revision nor a digest yet.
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

SyncResult<std::string> serialize_sync_state(const SyncState& state) {
    std::string text;
    VL_TRY_VOID(json::write_document(state, text, json::Layout::Pretty));
    return text;
}

}  // namespace vorlinth_exchange
