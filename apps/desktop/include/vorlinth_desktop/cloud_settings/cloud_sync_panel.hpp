#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "ui_toolkit/ui.hpp"

// The cloud settings sync panel of the settings window's account page: what
// is shared and what is not, the sign-in prompt, the stored configuration's
// counts and revision, and its three buttons. The panel only reads the
// account service's snapshot and posts commands to it; saving and applying
// are carried out by the settings window after the whole window is drawn.
namespace vorlinth_desktop {

// What the panel asks for in one frame.
struct CloudSyncAction {
    struct None {};
    struct Save {
        // The revision of the document shown: the service refuses the upload
        // when another device stored a newer one meanwhile.
        std::uint64_t base_revision = 0;
        ui_toolkit::Id status_id{};
        std::string user_id;
    };
    struct Apply {
        ui_toolkit::Id status_id{};
        nlohmann::json payload;
    };
    std::variant<None, Save, Apply> kind{None{}};

    bool is_none() const { return std::holds_alternative<None>(kind); }
};

// The snapshot's cloud document as the panel reads it: a document for
// another product counts as absent.
struct CloudDocumentView {
    bool usable = false;
    std::optional<std::uint64_t> revision;
    std::optional<nlohmann::json> payload;
};
CloudDocumentView cloud_document_view(const std::optional<nlohmann::json>& document);

// The three figures of a payload: hosts, groups, snippets (0 for a key that
// is not an array).
struct CloudPayloadCounts {
    std::size_t hosts = 0;
    std::size_t groups = 0;
    std::size_t snippets = 0;
};
CloudPayloadCounts cloud_payload_counts(const nlohmann::json& payload);

// The text an error code of the service shows as.
std::string_view cloud_sync_error_text(std::string_view code);

// Where the panel keeps its memory: the status text per user, the
// confirmation per user and revision.
ui_toolkit::Id cloud_sync_status_id(std::string_view user_id);
ui_toolkit::Id cloud_sync_confirm_id(std::string_view user_id, std::optional<std::uint64_t> revision);
void store_cloud_sync_status(ui_toolkit::Context& ctx, ui_toolkit::Id status_id, std::string text);
std::optional<std::string> cloud_sync_status(ui_toolkit::Context& ctx, ui_toolkit::Id status_id);

// Draws the panel for one frame; `terminals_open` keeps Apply disabled.
CloudSyncAction show_cloud_sync_panel(ui_toolkit::Ui& ui, bool terminals_open);

// The outcome texts the settings window stores under the status id.
inline constexpr std::string_view kCloudMergedText = "클라우드 구성을 병합했습니다.";
inline constexpr std::string_view kCloudFailedText = "클라우드 동기화를 완료하지 못했습니다. 로컬 설정은 유지됩니다.";

}  // namespace vorlinth_desktop
