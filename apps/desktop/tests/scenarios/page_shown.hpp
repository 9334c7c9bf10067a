#pragma once

// A page of the program drawn headless at the program's size on a data file
// of its own: the scenarios that read where a page's widgets lie before they
// click them on X build their page on it.
#include <optional>
#include <string_view>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop::testing {

struct HeadlessPage {
    explicit HeadlessPage(std::string_view folder)
        : data(folder), window(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1180) {}
    // Frames past every fade, so the places are those of the settled page.
    void settle() {
        for (int i = 0; i < 4; ++i)
            window.frame(0.5);
    }
    // Where the widget of `role` labelled `label` lies (the test fails when
    // there is none).
    std::optional<ui_toolkit::Rect> place(ui_toolkit::AccessRole role, std::string_view label) const {
        const auto* n = window.node(role, label);
        EXPECT_NE(n, nullptr) << label;
        return n ? std::optional(n->rect) : std::nullopt;
    }

    test_support::TempDir data;
    FrameWindow window;
};

}  // namespace vorlinth_desktop::testing
