#include "vorlinth_terminal_view/terminal_widget.hpp"

#include <optional>
#include <type_traits>
#include <utility>

#include "kestrune_ui_kit/menus/context_menu.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "terminal_widget_parts.hpp"
#include "vorlinth_terminal_view/cell_colors.hpp"
#include "vorlinth_terminal_view/cursor_geometry.hpp"
#include "vorlinth_terminal_view/search_view.hpp"
#include "vorlinth_terminal_view/selection_actions.hpp"
#include "vorlinth_terminal_view/terminal_command_run.hpp"
#include "vorlinth_terminal_view/terminal_context_menu.hpp"
#include "vorlinth_terminal_view/terminal_input.hpp"
#include "vorlinth_terminal_view/terminal_paint.hpp"
#include "vorlinth_terminal_view/terminal_search_bar.hpp"

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Rect;
using vorlinth_terminal::TerminalSearchState;
using vorlinth_terminal::TerminalSelection;
using widget_parts::Frame;
using widget_parts::PointerPress;

ui_toolkit::Id press_key(ui_toolkit::Id id) {
    return id.with("pointer-press");
}

// Steps 1 to 3: the rectangle, its fill, the font and the grid's size.
void lay_out(Frame& f) {
    f.rect = f.ui.allocate(f.ui.available().size());
    // Shown to take the keys, a closed session's terminal still holds the
    // keyboard, for the card over it (whose Enter connects again).
    f.response = f.ui.interact(f.rect, f.id,
                               {.hover = true,
                                .click = true,
                                .drag = true,
                                .focus = f.interactive || f.config.focus_on_show,
                                .focus_on_press = f.interactive});
    f.ui.painter().rect(f.rect, 0, to_ui_color(f.config.colors.background));
    f.text = terminal_text_area(f.rect);
    f.font = {.family = f.config.font_family.value_or(ui_toolkit::monospace_family),
              .size = terminal_font_size(f.config.font_size)};
    const ui_toolkit::GridMetrics metrics = f.ui.grid_metrics(f.font);
    f.cell_width = metrics.cell_width;
    f.cell_height = metrics.cell_height;
    const GridSize size = terminal_grid_size(f.text.size(), f.cell_width, f.cell_height);
    if (size != f.grid()) f.screen.resize(size.rows, size.cols);
}

// The press that began on the widget, remembered while its button is down.
void track_press(Frame& f) {
    auto& memory = f.ui.memory();
    if (f.response.press_started) {
        bool primary = false;
        for (const ui_toolkit::Event& event : f.ui.input().events())
            if (const auto* b = std::get_if<ui_toolkit::PointerButtonEvent>(&event); b && b->pressed)
                primary = b->button == ui_toolkit::PointerButton::Primary;
        memory.insert(press_key(f.id), PointerPress{f.response.press_pos, f.response.press_modifiers, primary});
    }
    if (const auto* press = memory.get<PointerPress>(press_key(f.id))) f.press = *press;
    if (!f.response.pressed) memory.remove<PointerPress>(press_key(f.id));
}

// Step 4. Shown to take the keys (its tab chosen, by click or by key), the
// widget takes them from whatever held them; a press on it takes them too.
// A dialog, menu or palette over it gives them back when it closes. Not
// from under a dialog that is still open. Shown to take the keys while it
// takes none (its session closed), it holds the keyboard all the same, so
// the keys typed next reach what is drawn over it rather than the tab or
// field that held them.
void take_focus(Frame& f) {
    // Marked in every frame it is shown so, running or not: a session that
    // comes back to life while the user types elsewhere on the page (the
    // rail's search) leaves the keys where they are.
    const bool chosen = f.config.focus_on_show && kestrune_ui_kit::focus::was_shown(f.ui, f.id.with("focus-on-show"));
    if (f.config.focus_on_show) {
        const bool take = f.interactive ? (chosen && f.ui.layer_accepts_input()) || !f.ui.focused()
                                        : f.ui.layer_accepts_input() && (chosen || !f.ui.focused());
        if (take) f.ui.request_focus(f.id);
    }
    f.focused = f.ui.has_focus(f.id);
    if (!f.interactive) return;
    if (f.focused) {
        kestrune_ui_kit::focus::set_keyboard_mode(f.ui.ctx(), false);
        // F10 is a program's key here (htop's and mc's Quit), as F1 is.
        kestrune_ui_kit::menu::claim_f10(f.ui, f.id);
    }
    const auto menu = kestrune_ui_kit::menu::track_context_anchor(f.ui, f.response);
    if (menu.open_now) f.ui.open_popup(menu.id);
}

// Step 7: keys, clipboard events and the input method.
TerminalInputRequests handle_keys(Frame& f, std::string& preedit) {
    TerminalInputFrame input;
    input.preedit = preedit;
    if (f.interactive && f.focused && f.ui.open_popups().empty()) {
        TerminalInputFlags flags{.application_cursor = f.screen.application_cursor(),
                                 .new_line = f.screen.new_line_mode(),
                                 .bracketed_paste = f.screen.bracketed_paste(),
                                 .alternate_screen = f.screen.alternate_screen(),
                                 .copy_on_select = f.config.copy_on_select,
                                 .confirm_multiline_paste = f.config.confirm_multiline_paste,
                                 .command_copy = f.config.command_copy,
                                 .broadcasting = f.config.broadcasting,
                                 .has_selection = f.selection.range.has_value()};
        f.ui.walk_events([&](const ui_toolkit::Event& event) {
            if (const auto* copy = std::get_if<ui_toolkit::CopyEvent>(&event))
                flags.explicit_copy = is_explicit_copy(copy->modifiers, copy->key == ui_toolkit::Key::Insert);
            else if (const auto* cut = std::get_if<ui_toolkit::CutEvent>(&event))
                flags.explicit_copy = is_explicit_copy(cut->modifiers, cut->key == ui_toolkit::Key::Insert);
            return handle_terminal_input_event(event, flags, input);
        });
    }
    preedit = (f.interactive && f.ui.has_focus(f.id)) ? std::move(input.preedit) : std::string();
    f.output.input = std::move(input.input);
    f.output.paste_to_confirm = std::move(input.paste_to_confirm);
    f.output.tab_blocked = input.requests.tab_blocked;
    return input.requests;
}

void record_marks(Frame& f) {
    if (!f.config.command_copy || !f.interactive || f.output.input.empty() || f.screen.alternate_screen()) return;
    const auto cursor = f.screen.cursor();
    record_command_input(f.marks, f.output.input, {f.screen.live_top_line() + cursor.row, cursor.col});
}

void copy_command_for_pointer(Frame& f) {
    std::optional<std::uint64_t> pointer_line;
    if (const auto pointer = f.ui.input().pointer(); pointer && f.text.contains(*pointer))
        pointer_line = f.screen.top_visible_line() +
                       static_cast<std::uint64_t>((pointer->y - f.text.min.y) / f.cell_height);
    if (auto chosen = command_to_copy(f.marks, f.screen, pointer_line)) {
        f.ui.copy_text(chosen->command.text);
        f.marks.copied = CommandMarks::Copied{chosen->mark, f.ui.time()};
    }
}

// Step 12's confirmed paste, typed as a paste.
void take_confirmed_paste(Frame& f) {
    if (!f.interactive) return;
    auto text = f.ui.memory().take<std::string>(f.id.with(kPasteConfirmedKey));
    if (!text) return;
    vorlinth_terminal::wrap_bracketed_paste(f.output.input, *text, f.screen.bracketed_paste());
    f.ui.request_focus(f.id);
    f.screen.set_scroll_offset(0);
}

// Step 13: the pending command, replaced by a choice from the context menu.
void run_commands(Frame& f) {
    std::optional<TerminalCommand> command = take_terminal_command(f.ui.ctx(), f.id);
    if (f.interactive) {
        const bool has_selection = f.selection.range.has_value();
        const bool scrolled_back = f.screen.scroll_offset() != 0;
        const auto theme = kestrune_ui_kit::widget_theme(f.palette);
        const ui_toolkit::Id popup = f.id.with("context_menu");
        std::optional<TerminalCommand> chosen;
        kestrune_ui_kit::menu::context_menu(f.ui, f.response, [&](ui_toolkit::Ui& menu) {
            terminal_context_menu(menu, popup, has_selection, scrolled_back, chosen, theme);
        });
        if (chosen) command = chosen;
    }
    if (!command) return;
    TerminalCommandEffects effects = run_terminal_command(*command, f.interactive, f.selection, f.screen, f.search);
    f.copy(std::move(effects.clipboard));
    if (effects.snippet_text) f.output.snippet_text = std::move(effects.snippet_text);
    if (effects.request_paste) f.ui.send(ui_toolkit::command::RequestPaste{});
    if (effects.request_focus) f.ui.request_focus(f.id);
    f.ui.request_repaint();
}

RowPaintSetup row_setup(const Frame& f) {
    RowPaintSetup setup{.font = f.font,
                        .cell_width = f.cell_width,
                        .cell_height = f.cell_height,
                        .text = f.text,
                        .colors = &f.config.colors,
                        .selection = &f.selection,
                        .glow = f.config.effect != TerminalEffect::Off,
                        .link = f.link};
    setup.glyphs.bright_bold = f.config.bright_bold;
    setup.glyphs.keyword_highlight = f.config.keyword_highlight;
    if (f.search.open) setup.glyphs.search_query = f.search.query;
    const SearchMatchColors match = search_match_colors(f.config.colors);
    setup.glyphs.search_background = to_ui_color(match.background);
    setup.glyphs.search_text = to_ui_color(match.text);
    return setup;
}

// Step 16's rows, cursor, pre-edit and effect.
void paint_screen(Frame& f, const std::string& preedit) {
    auto painter = f.ui.painter();
    painter.set_clip(painter.clip().intersect(f.rect));
    const RowPaintSetup setup = row_setup(f);
    paint_terminal_rows(f.ui, painter, f.screen, setup, f.config.deferred_rows);
    const auto cursor = f.screen.cursor();
    const CursorPlacement placement{f.text.min, f.cell_width, f.cell_height, cursor.row, cursor.col,
                                    f.screen.cell(cursor.row, cursor.col).wide};
    if (cursor_visible(f.screen.cursor_hidden(), f.screen.scroll_offset(), cursor.row, cursor.col, f.screen.rows(),
                       f.screen.cols())) {
        const CursorMark mark = cursor_mark(f.config.cursor_shape, f.interactive && f.focused, cursor_box(placement),
                                            to_ui_color(f.config.colors.cursor));
        paint_terminal_cursor(f.ui, painter, mark, f.screen.cell(cursor.row, cursor.col).text.utf8(), setup);
    }
    if (f.interactive && f.focused) {
        const Rect box = preedit_box(placement, preedit);
        paint_terminal_preedit(f.ui, painter, box, preedit, setup);
        f.ui.set_ime_rect(box);
    }
    if (f.config.effect == TerminalEffect::Crt) {
        paint_crt_overlay(painter, f.text, f.ui.time());
        f.ui.request_repaint_after(0.08);
    }
}

void show_search_bar(Frame& f) {
    if (!f.search.open) return;
    const SearchBarRequests requests = search_bar_frame(f.ui, f.rect, f.id, f.search, f.palette);
    if (requests.close) {
        f.search.open = false;
        f.ui.request_focus(f.id);
    } else if (requests.step != SearchStep::None && !f.search.query.empty()) {
        vorlinth_terminal::search_jump(f.search, f.screen,
                                       requests.step == SearchStep::Up ? vorlinth_terminal::SearchDirection::Older
                                                                       : vorlinth_terminal::SearchDirection::Newer);
        f.ui.request_repaint();
    }
}

}  // namespace

TerminalWidgetOutput TerminalWidget::show(ui_toolkit::Ui& ui, ui_toolkit::Id id, vorlinth_terminal::TerminalScreen& screen,
                                          bool interactive, const TerminalWidgetConfig& config) {
    // Reverse video (DECSCNM, a visual bell's flash) swaps the default
    // foreground and background, as xterm draws it; a cursor in the
    // foreground's colour follows it, so that it still shows.
    std::optional<TerminalWidgetConfig> reversed;
    if (screen.reverse_video()) {
        reversed = config;
        auto& colors = reversed->colors;
        if (colors.cursor == colors.foreground) colors.cursor = colors.background;
        std::swap(colors.background, colors.foreground);
    }
    Frame f{.ui = ui, .id = id, .screen = screen, .config = reversed ? *reversed : config, .interactive = interactive};
    f.output.id = id;
    f.palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto& memory = ui.memory();
    lay_out(f);
    track_press(f);
    take_focus(f);

    f.selection = memory.get_or_default<TerminalSelection>(id.with(kSelectionKey));
    vorlinth_terminal::refresh_selection(f.selection, screen);
    f.search = memory.get_or_default<TerminalSearchState>(id.with(kSearchKey));
    std::string preedit = memory.get_or_default<std::string>(id.with(kPreeditKey));

    const TerminalInputRequests requests = handle_keys(f, preedit);
    memory.insert(id.with(kPreeditKey), preedit);
    if (requests.open_search) open_terminal_search(f.search);

    if (config.command_copy) f.marks = memory.get_or_default<CommandMarks>(id.with(kCommandMarksKey));
    record_marks(f);

    widget_parts::handle_wheel(f);
    if (!f.output.input.empty()) screen.set_scroll_offset(0);

    widget_parts::handle_badges(f);
    if (requests.copy_command && config.command_copy) copy_command_for_pointer(f);
    widget_parts::handle_pointer_selection(f);

    if (requests.copy_selection) f.copy(take_selection_for_copy(f.selection, screen));
    if (requests.clear_selection) vorlinth_terminal::clear_selection(f.selection);
    take_confirmed_paste(f);

    run_commands(f);
    // A selection dropped during the frame lost its grid facts with it.
    f.selection.cols = screen.cols();
    f.selection.alternate = screen.alternate_screen();
    f.selection.text = vorlinth_terminal::selection_text(f.selection, screen);
    memory.insert(id.with(kSelectionKey), f.selection);

    widget_parts::hover_links(f);
    paint_screen(f, preedit);
    widget_parts::paint_scroll_marks(f);
    show_search_bar(f);
    widget_parts::paint_command_badges(f);
    widget_parts::show_scroll_buttons(f);
    if (config.command_copy) memory.insert(id.with(kCommandMarksKey), f.marks);
    memory.insert(id.with(kSearchKey), f.search);
    return std::move(f.output);
}

void set_terminal_paste_confirmed(ui_toolkit::Context& context, ui_toolkit::Id widget, std::string text) {
    context.memory().insert(widget.with(kPasteConfirmedKey), std::move(text));
    context.repaint().request();
}

}  // namespace vorlinth_terminal_view
