#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"

namespace gallery {

inline constexpr const char* sample_text = "원격 작업 공간 — · › …";

struct GalleryOptions {
    std::size_t list_rows = 10000;
    int grid_cols = 120;
    int grid_rows = 40;
    // Grid rows rewritten every frame, as a busy terminal does.
    int grid_rows_changed = 1;
};

// A scene that uses the toolkit's services: text at several sizes, elision,
// a text field with input-method pre-edit, a popup with a tooltip, a
// virtualised list and a monospace text grid.
class GalleryScene {
public:
    explicit GalleryScene(GalleryOptions options = {});
    void update(ui_toolkit::Ui& ui);
    // Grid rows rewritten in each later frame.
    void set_grid_rows_changed(int rows) { options_.grid_rows_changed = rows; }

    // What the last frame showed, for tests.
    std::vector<std::shared_ptr<const ui_toolkit::Galley>> samples;
    std::shared_ptr<const ui_toolkit::Galley> elided;
    ui_toolkit::Rect field_rect;
    ui_toolkit::Rect preedit_rect;  // empty without pre-edit
    float elide_width = 150;
    std::size_t first_list_row = 0;
    std::size_t last_list_row = 0;
    std::string field_text;

    static constexpr ui_toolkit::Color preedit_underline = ui_toolkit::Color::rgb(220, 0, 0);

private:
    void header(ui_toolkit::Ui& ui);
    void field(ui_toolkit::Ui& ui);
    void list(ui_toolkit::Ui& ui, ui_toolkit::Rect rect);
    void grid(ui_toolkit::Ui& ui, ui_toolkit::Rect rect);

    GalleryOptions options_;
    std::vector<std::string> grid_lines_;
};

}  // namespace gallery
