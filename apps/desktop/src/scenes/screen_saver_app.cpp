#include "vorlinth_desktop/scenes/screen_saver_app.hpp"

#include <cmath>
#include <variant>

#include "vorlinth_desktop/app/product.hpp"

namespace vorlinth_desktop {
namespace {

// A pointer that merely trembles on the desk does not end the saver.
constexpr float kPointerSlack = 8;

}  // namespace

bool ScreenSaverApp::input_ends_saver(ui_toolkit::Ui& ui) {
    bool ends = false;
    for (const ui_toolkit::Event& event : ui.input().events()) {
        if (const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event)) {
            ends |= key->pressed;
        } else if (const auto* button = std::get_if<ui_toolkit::PointerButtonEvent>(&event)) {
            ends |= button->pressed;
        } else if (std::holds_alternative<ui_toolkit::WheelEvent>(event) ||
                   std::holds_alternative<ui_toolkit::TextEvent>(event)) {
            ends = true;
        } else if (const auto* moved = std::get_if<ui_toolkit::PointerMoved>(&event)) {
            // The first position only tells where the pointer rests.
            if (!first_pointer_) {
                first_pointer_ = moved->pos;
            } else {
                const ui_toolkit::Vec2 d = moved->pos - *first_pointer_;
                ends |= std::hypot(d.x, d.y) > kPointerSlack;
            }
        }
    }
    return ends;
}

void ScreenSaverApp::update(ui_toolkit::Ui& ui) {
    if (!started_) {
        started_ = true;
        ui.send(ui_toolkit::command::Fullscreen{true});
        ui.send(ui_toolkit::command::Focus{});
    }
    if (close_requested_ || input_ends_saver(ui)) ui.send(ui_toolkit::command::Close{});
    const ui_toolkit::Rect screen = ui.screen_rect();
    auto painter = ui.painter();
    painter.rect(screen, 0, ui_toolkit::Color::rgb(8, 7, 12));
    const auto title = ui.layout(ui_toolkit::TextJob::simple(
        std::string(kScreenSaverTitle),
        {.size = 44, .weight = ui_toolkit::FontWeight::Bold, .color = ui_toolkit::Color::rgb(226, 221, 238)}));
    const ui_toolkit::Vec2 at{screen.center().x - title->size.x / 2, screen.center().y - title->size.y};
    painter.text(at, title);
    if (!scene_.empty()) {
        const auto scene = ui.layout(
            ui_toolkit::TextJob::simple(scene_, {.size = 14, .color = ui_toolkit::Color::rgb(111, 103, 134)}));
        painter.text({screen.center().x - scene->size.x / 2, at.y + title->size.y + 12}, scene);
    }
}

}  // namespace vorlinth_desktop
