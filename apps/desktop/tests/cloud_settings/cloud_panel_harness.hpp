#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_harness.hpp"
#include "kestrune_ui_kit/account/account_worker.hpp"
#include "vorlinth_desktop/app/product.hpp"
#include "vorlinth_desktop/cloud_settings/cloud_sync_panel.hpp"

namespace vorlinth_desktop::testing {

namespace cloud_account = kestrune_ui_kit::account;

// A settings document of this program with a revision and a payload.
inline nlohmann::json cloud_panel_document(std::optional<std::uint64_t> revision, nlohmann::json payload,
                                           std::string_view product = kAccountProduct) {
    nlohmann::json doc{{"schemaVersion", 1}, {"product", product}, {"payload", std::move(payload)}};
    if (revision) doc["revision"] = *revision;
    return doc;
}

// A payload with two hosts, one group and no snippets (only its arrays'
// lengths are read by the panel).
inline nlohmann::json cloud_panel_payload() {
    return {{"hosts", nlohmann::json::array({nlohmann::json::object(), nlohmann::json::object()})},
            {"groups", nlohmann::json::array({nlohmann::json::object()})},
            {"snippets", nlohmann::json::array()}};
}

// The panel drawn alone in a page-sized region of a headless window, over
// an account service whose worker never runs: the test sets its state and
// reads the commands the panel posted.
struct CloudPanelHarness {
    DialogWindow window{{720, 640}};
    cloud_account::AccountService::Made made =
        cloud_account::AccountService::make(nullptr, std::string(kAccountProduct), {});
    bool terminals_open = false;
    std::vector<CloudSyncAction> actions;

    CloudPanelHarness() {
        cloud_account::install_account_service(window.app->context(), made.service);
        window.draw = [this](ui_toolkit::Ui& ui) {
            ui.child({{24, 16}, {640, 620}}, ui.make_id("cloud-panel-page"), [&](ui_toolkit::Ui& page) {
                auto action = show_cloud_sync_panel(page, terminals_open);
                if (!action.is_none()) actions.push_back(std::move(action));
            });
        };
        window.frames(2);
    }
    ~CloudPanelHarness() { cloud_account::install_account_service(window.app->context(), std::nullopt); }
    CloudPanelHarness(const CloudPanelHarness&) = delete;
    CloudPanelHarness& operator=(const CloudPanelHarness&) = delete;

    // The user first (a change of user drops the document), then the rest.
    void show(std::optional<cloud_account::User> user, std::optional<nlohmann::json> document = std::nullopt,
              bool busy = false, std::optional<std::string> error = std::nullopt) {
        made.service.update([&](cloud_account::AccountShared& s) { s.user = user; });
        made.service.update([&](cloud_account::AccountShared& s) {
            s.settings_document = document;
            s.busy = busy;
            s.settings_error = error;
        });
        window.frames(2);
    }
    std::vector<cloud_account::AccountCommand> sent() {
        std::vector<cloud_account::AccountCommand> out;
        while (auto got = made.worker->receiver->receive(std::chrono::milliseconds(0)).message)
            out.push_back(got->command);
        return out;
    }
    const ui_toolkit::AccessNode* find(ui_toolkit::AccessRole role, std::string_view label) const {
        for (const auto& n : window.app->last_output(window.window)->access)
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    const ui_toolkit::AccessNode* button(std::string_view label) const {
        return find(ui_toolkit::AccessRole::Button, label);
    }
    bool enabled(std::string_view label) const {
        const auto* b = button(label);
        return b && b->enabled;
    }
    bool label(std::string_view text) const { return find(ui_toolkit::AccessRole::Label, text) != nullptr; }
    bool confirmed() const {
        const auto* box = find(ui_toolkit::AccessRole::CheckBox, "클라우드 저장 또는 로컬 적용을 확인합니다.");
        return box && box->selected.value_or(false);
    }
    void confirm() { window.click_node(find(ui_toolkit::AccessRole::CheckBox, "클라우드 저장 또는 로컬 적용을 확인합니다.")); }
    void press(std::string_view text) { window.click_node(button(text)); }
};

}  // namespace vorlinth_desktop::testing
