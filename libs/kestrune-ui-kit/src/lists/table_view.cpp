#include "kestrune_ui_kit/lists/table_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/widgets/motion.hpp"
#include "rename_editor.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Painter;
using ui_toolkit::Response;
using ui_toolkit::Sense;
using ui_toolkit::TextAlign;
using ui_toolkit::TextJob;

constexpr float expander_column = 26;
constexpr float edge_half_width = 4;
constexpr float band_radius = 6;

// Everything one frame of a table works with.
struct Frame {
    const TableSpec& spec;
    const TableStyle& style;
    ui_toolkit::Ui& ui;
    const RowSource& rows;
    ListState& model;
    const TreeRows* tree;
    const RowMenu* row_menu;
    TableOutput out{};
    std::vector<ColumnSlot> slots{};
    float columns_x = 0;  // where column x positions start, from the table's left
    bool row_clicked = false;

    Id body_id() const { return spec.id.with("body"); }
    Id menu_id() const { return spec.id.with("row_menu"); }
    void emit(ListEvent e) { out.events.push_back(std::move(e)); }
};

float pixel(ui_toolkit::Ui& ui) {
    const auto& vp = ui.viewport();
    return 1.0f / std::max(vp.zoom * vp.monitor_scale, 1e-3f);
}

// A rounded rectangle with its own radius per corner, as a convex path.
std::vector<Vec2> rounded_rect(Rect r, std::array<float, 4> radii) {
    const Vec2 centres[4] = {{r.min.x + radii[0], r.min.y + radii[0]},
                             {r.max.x - radii[1], r.min.y + radii[1]},
                             {r.max.x - radii[2], r.max.y - radii[2]},
                             {r.min.x + radii[3], r.max.y - radii[3]}};
    std::vector<Vec2> pts;
    for (int corner = 0; corner < 4; ++corner) {
        const float start = std::numbers::pi_v<float> * (1.0f + 0.5f * static_cast<float>(corner));
        const int steps = radii[corner] > 0 ? 5 : 0;
        for (int s = 0; s <= steps; ++s) {
            const float a = start + std::numbers::pi_v<float> * 0.5f * static_cast<float>(s) / std::max(steps, 1);
            pts.push_back(centres[corner] + Vec2{std::cos(a), std::sin(a)} * radii[corner]);
        }
    }
    return pts;
}

Color text_color_of_header(const Frame& f, bool strong) {
    if (f.style.header_text_fixed) return *f.style.header_text_fixed;
    return strong ? f.style.header_text_strong : f.style.header_text_weak;
}

void header_cell(Frame& f, Rect header, std::size_t i) {
    const TableColumn& col = f.spec.columns[i];
    const Rect cell{{header.min.x + f.columns_x + f.slots[i].x, header.min.y},
                    {header.min.x + f.columns_x + f.slots[i].x + f.slots[i].width, header.max.y}};
    const Id id = f.spec.id.with("hdr").with(static_cast<std::uint64_t>(i));
    f.out.header_ids[i] = id;
    Response r = f.ui.interact(cell, id, Sense::clickable());
    const bool sorted = f.model.sort && f.model.sort->column == i;
    const bool marks = f.style.sort_mark_ascending && f.style.sort_mark_descending;
    std::string title = col.title;
    if (sorted && marks)
        title += f.model.sort->ascending ? *f.style.sort_mark_ascending : *f.style.sort_mark_descending;
    const bool arrow = sorted && !marks;
    TextJob job = TextJob::simple(
        title, {.size = f.style.header_font_size, .color = text_color_of_header(f, sorted || r.hovered)});
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(0.0f, cell.width() - col.inset - (arrow ? 14.0f : 0.0f));
    auto galley = f.ui.layout(job);
    const float block = galley->size.x + (arrow ? 8.0f + 5.5f : 0.0f);
    float x = cell.min.x + col.inset;
    switch (col.header_align.value_or(col.align)) {
        case TextAlign::Center:
            x = cell.center().x - block / 2;
            break;
        case TextAlign::Right:
            x = cell.max.x - col.inset - block;
            break;
        case TextAlign::Left:
            break;
    }
    Painter p = f.ui.painter();
    p.set_clip(p.clip().intersect(cell));
    p.text({x, cell.center().y - galley->size.y / 2}, galley);
    if (arrow) {
        const Vec2 c{x + galley->size.x + 8, cell.center().y};
        f.style.sort_arrow(p, {{c.x - 5.5f, c.y - 5.5f}, {c.x + 5.5f, c.y + 5.5f}}, f.model.sort->ascending,
                           text_color_of_header(f, true));
    }
    if (r.clicked && col.sortable) {
        const bool ascending = sorted ? !f.model.sort->ascending : col.default_ascending;
        f.model.sort = SortKey{i, ascending};
        f.emit(list_event::SortChanged{i, ascending});
    }
    if (r.secondary_clicked && f.spec.header_menu) f.ui.open_popup(f.spec.id.with("header_menu"));
}

void column_edge(Frame& f, Rect header, std::size_t i) {
    const TableColumn& col = f.spec.columns[i];
    const float edge = f.spec.stretch ? edge_x(f.spec.columns, f.slots, i).first : f.slots[i].x - 2;
    const float x = header.min.x + f.columns_x + edge;
    const Rect rect{{x - edge_half_width, header.min.y}, {x + edge_half_width, header.max.y}};
    const Id id = f.spec.id.with("col_edge").with(static_cast<std::uint64_t>(i));
    Response r = f.ui.interact(rect, id, Sense::click_and_drag());
    ColumnWidth& w = f.model.column_widths[i];
    if (r.dragged) {
        // In the fixed layout the edge is the left side of its column.
        const float delta = f.spec.stretch ? r.drag_delta.x : -r.drag_delta.x;
        w.width = std::clamp(w.width + delta, col.min_width, col.max_width);
    }
    if (r.double_clicked) {
        std::optional<float> measured = f.spec.measure_column ? f.spec.measure_column(i) : std::nullopt;
        w.width = measured ? std::clamp(*measured, col.min_width, col.max_width) : col.default_width;
    }
    if (r.hovered || r.dragged) {
        f.ui.set_cursor(ui_toolkit::CursorShape::ResizeHorizontal);
        f.ui.painter().line({x, header.min.y + 5}, {x, header.max.y - 5}, {2, f.style.edge_accent.faded(0.7f)});
    }
    if (r.hovered && !r.dragged && f.spec.edge_hint) {
        const std::string& hint = *f.spec.edge_hint;
        f.ui.tooltip(id.with("hint"), f.ui.input().pointer().value_or(rect.center()), [&](ui_toolkit::Ui& t) {
            auto g = t.layout(TextJob::simple(hint, {.size = 12, .color = f.style.text}));
            const Rect box = t.allocate(g->size + Vec2{12, 8});
            t.painter().rect(box, 4, f.style.editor_fill, {1, f.style.header_border_bottom});
            t.painter().text(box.min + Vec2{6, 4}, g);
        });
    }
}

// The header's column menu: show or hide columns, put the widths back.
void header_menu(Frame& f) {
    const Id id = f.spec.id.with("header_menu");
    if (!f.ui.is_popup_open(id)) return;
    auto& pos = f.ui.memory().get_or(id, f.ui.input().pointer().value_or(Vec2{}));
    const bool shown = f.ui.popup(id, pos, [&](ui_toolkit::Ui& m) {
        columns::visibility_menu(m, id, f.spec.columns, f.spec.stretch, f.style, f.spec.reset_widths_label.value_or(""),
                                 f.model.column_widths);
    });
    if (!shown) f.ui.memory().remove<Vec2>(id);
}

void header(Frame& f, Rect header) {
    const float pixel_width = pixel(f.ui);
    Painter p = f.ui.painter();
    p.line({header.min.x, header.min.y + pixel_width / 2}, {header.max.x, header.min.y + pixel_width / 2},
           {pixel_width, f.style.header_border_top});
    p.line({header.min.x, header.max.y - pixel_width / 2}, {header.max.x, header.max.y - pixel_width / 2},
           {pixel_width, f.style.header_border_bottom});
    f.out.header_ids.assign(f.spec.columns.size(), Id{});
    f.out.columns = f.spec.columns.size();
    // Edges first: they overlap the cells and take the presses on them.
    for (std::size_t i = 0; i < f.slots.size(); ++i) {
        if (f.slots[i].width > 0 && (f.spec.stretch || i > 0)) column_edge(f, header, i);
    }
    for (std::size_t i = 0; i < f.slots.size(); ++i) {
        if (f.slots[i].width > 0) header_cell(f, header, i);
    }
    Response whole = f.ui.interact(header, f.spec.id.with("header"), Sense::clickable());
    if (whole.secondary_clicked && f.spec.header_menu) f.ui.open_popup(f.spec.id.with("header_menu"));
    header_menu(f);
}

void paint_chevron(Painter& p, Vec2 centre, float openness, Color color) {
    const float a = openness * std::numbers::pi_v<float> / 2;
    auto turn = [&](Vec2 v) {
        return centre + Vec2{v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
    };
    p.path({turn({-2, -4}), turn({2, 0}), turn({-2, 4})}, false, Color::transparent(), {2, color});
}

void keyboard_context_menu(Frame& f) {
    if (!f.style.active || !f.row_menu || !f.ui.consume_key(ui_toolkit::Modifiers::with_shift(), ui_toolkit::Key::F10))
        return;
    std::optional<std::size_t> target;
    if (f.model.cursor && f.model.row_selected(*f.model.cursor)) {
        target = f.model.cursor;
    } else {
        for (std::size_t r = 0; r < f.model.row_count() && !target; ++r) {
            if (f.model.row_selected(r)) target = r;
        }
    }
    if (!target) return;
    f.model.cursor = target;
    f.model.reveal_cursor = true;
    f.ui.memory().insert(f.menu_id(), std::string(*f.model.key_of_row(*target)));
    f.ui.open_popup(f.menu_id());
}

void reveal(Frame& f, Rect body) {
    if (!f.model.reveal_cursor) return;
    f.model.reveal_cursor = false;
    if (!f.model.cursor) return;
    const float p = f.style.row_height, v = body.height();
    const float top = static_cast<float>(*f.model.cursor) * p;
    const float o = f.ui.scroll_offset(f.body_id()).y;
    float target = o;
    if (f.model.reveal_centered) {
        const float centred = std::min(std::max(0.0f, static_cast<float>(f.model.row_count()) * p - v),
                                       std::max(0.0f, top + p / 2 - v / 2));
        if (std::abs(centred - o) > 0.5f) target = centred;
    } else if (o > top) {
        target = top;
    } else if (o + v < top + p) {
        target = top + p - v;
    }
    f.ui.set_scroll_offset(f.body_id(), {0, target});
}

void row_clicks(Frame& f, std::size_t row, const std::string& key, const Response& r, const Response& expander) {
    ListState& m = f.model;
    if (expander.clicked || expander.secondary_clicked) {
        f.emit(list_event::Interacted{});
        f.emit(list_event::ToggleExpand{key});
        f.row_clicked = true;
        return;
    }
    if (r.drag_started && !m.selected.contains(key)) {
        m.select_index(row);
        f.emit(list_event::SelectionChanged{});
    }
    if (r.clicked || r.secondary_clicked) {
        f.row_clicked = true;
        f.emit(list_event::Interacted{});
        const auto mods = f.ui.input().modifiers();
        if (r.secondary_clicked) {
            if (!m.selected.contains(key)) m.select_index(row);
        } else if (mods.ctrl) {
            m.toggle_index(row);
        } else if (mods.shift) {
            m.extend_selection(row);
        } else {
            m.select_index(row);
        }
        f.emit(list_event::SelectionChanged{});
        if (r.secondary_clicked && f.row_menu) {
            f.ui.memory().insert(f.menu_id(), key);
            f.ui.memory().insert(f.menu_id(), f.ui.input().pointer().value_or(r.rect.min));
            f.ui.open_popup(f.menu_id());
        }
    }
    if (r.double_clicked) f.emit(list_event::Activate{key});
    if (r.middle_clicked) {
        f.row_clicked = true;
        f.emit(list_event::MiddleClick{key});
    }
}

void selection_band(Frame& f, Painter& p, Rect rect, std::size_t row, float strength) {
    const bool above = row > 0 && f.model.row_selected(row - 1);
    const bool below = f.model.row_selected(row + 1);
    std::array<float, 4> radii{band_radius, band_radius, band_radius, band_radius};
    if (f.style.selection_radii) {
        for (std::size_t i = 0; i < 4; ++i)
            radii[i] = (*f.style.selection_radii)[i];
    }
    if (above) radii[0] = radii[1] = 0;
    if (below) radii[2] = radii[3] = 0;
    const Color fill = (f.style.active ? f.style.selection_active : f.style.selection_inactive).faded(strength);
    p.path(rounded_rect(rect, radii), true, fill, {});
}

void show_row(Frame& f, std::size_t row, Rect rect) {
    auto item = f.model.item_of_row(row);
    if (!item) return;
    const std::string key(f.model.item_key(*item));
    const Id id = f.spec.id.with("row").with(key);
    const bool selected = f.model.selected.contains(key);
    const unsigned depth = f.tree ? f.tree->depth(row) : 0;
    const ExpanderState expander = f.tree ? f.tree->expander(row) : ExpanderState::Leaf;
    const bool highlighted = f.tree && f.tree->highlighted(row);
    const float indentation = f.tree ? static_cast<float>(depth) * tree_indent(f.style.indent) + 16 : 0;
    const std::size_t first_visible = static_cast<std::size_t>(
        std::find_if(f.slots.begin(), f.slots.end(), [](const ColumnSlot& s) { return s.width > 0; }) -
        f.slots.begin());

    auto cell_rect = [&](std::size_t c) {
        float x = rect.min.x + f.columns_x + f.slots[c].x;
        float w = f.slots[c].width;
        if (c == first_visible) {
            x += indentation;
            w -= indentation;
        }
        return Rect{{x, rect.min.y}, {x + std::max(0.0f, w), rect.max.y}};
    };

    // The editor and the expander take presses before the row does.
    std::optional<Rect> editor_rect;
    Response editor_r{};
    const RenameEditor editor{f.spec.id.with("rename")};
    if (f.model.rename && f.model.rename->key == key && first_visible < f.slots.size()) {
        const Rect first = cell_rect(first_visible);
        editor_rect =
            Rect{{first.min.x + f.style.first_text_offset - 6, rect.min.y + 2}, {first.max.x, rect.max.y - 2}};
        editor_r = editor.interact(f.ui, *editor_rect);
    }
    Response exp_r{};
    const Rect exp_box = view::expander_box(rect, f.style.indent, f.style.left_inset, depth);
    if (f.tree && expander != ExpanderState::Leaf)
        exp_r = f.ui.interact(exp_box.expand(3), id.with("expander"), Sense::clickable());
    const Response r = f.ui.interact(rect, id, Sense::click_and_drag());
    f.ui.describe_selectable(id, ui_toolkit::AccessRole::ListItem, f.rows.label(*item), selected, rect);

    Painter p = f.ui.painter();
    const float sel = f.ui.animate_bool(id.with("sel"), selected, f.style.animation_time);
    const float hov = f.ui.animate_bool(id.with("hov"), r.hovered, f.style.animation_time);
    if (sel < 1) {
        if (highlighted) p.rect(rect, band_radius, f.style.selection_inactive);
        if (hov > 0) p.rect(rect, band_radius, f.style.hover_fill.faded(hov));
    }
    if (sel > 0) selection_band(f, p, rect, row, sel);
    if (f.style.active && f.model.cursor == row && (!selected || f.style.outline_selected_cursor))
        p.rect(rect.expand(-0.5f), band_radius, Color::transparent(),
               {1, selected ? f.style.cursor_outline : f.style.cursor_outline.faded(0.6f)});
    if (f.tree && expander != ExpanderState::Leaf) {
        const bool open = expander == ExpanderState::Expanded;
        const float openness = f.style.animated_chevron
                                   ? motion::animate_bool(f.ui, id.with("open"), open, MotionSpeed::Normal)
                                   : (open ? 1.0f : 0.0f);
        // At rest the kit's chevron, through the icon package; turning
        // between the two, the table's own.
        if (openness == 0.0f || openness == 1.0f) {
            paint_expander_chevron(f.ui.ctx(), p, exp_box, openness == 1.0f, f.style.header_text_weak);
        } else {
            paint_chevron(p, exp_box.center(), openness, f.style.header_text_weak);
        }
    }
    for (std::size_t c = 0; c < f.slots.size(); ++c) {
        if (f.slots[c].width <= 0) continue;
        const Rect cell = cell_rect(c);
        f.ui.child(cell, id.with(static_cast<std::uint64_t>(c)), [&](ui_toolkit::Ui& ui) {
            f.rows.paint_cell(ui, *item, c, cell, f.style, f.spec.columns[c], {selected, r.hovered, highlighted});
        });
    }
    if (editor_rect && f.model.rename) editor.show(f.ui, *editor_rect, editor_r, f.style, f.model, f.out.events);
    row_clicks(f, row, key, r, exp_r);
}

void show_row_menu(Frame& f) {
    if (!f.row_menu || !f.ui.is_popup_open(f.menu_id())) return;
    const std::string* key = f.ui.memory().get<std::string>(f.menu_id());
    const Vec2 pos = f.ui.memory().get_or(f.menu_id(), f.out.rows_rect.min);
    std::optional<std::size_t> row = key ? f.model.row_of_key(*key) : std::nullopt;
    f.ui.popup(f.menu_id(), pos, [&](ui_toolkit::Ui& m) { (*f.row_menu)(m, row); });
}

void background(Frame& f, Rect body) {
    Response bg = f.ui.interact(body, f.spec.id.with("bg"), Sense::clickable());
    const bool plain = f.ui.input().modifiers() == ui_toolkit::Modifiers{};
    if (f.row_clicked || !((bg.clicked && plain) || bg.secondary_clicked)) return;
    f.model.clear_selection();
    f.emit(list_event::SelectionChanged{});
    f.emit(list_event::Interacted{});
    if (bg.secondary_clicked && f.row_menu) {
        f.ui.memory().remove<std::string>(f.menu_id());
        f.ui.memory().insert(f.menu_id(), f.ui.input().pointer().value_or(body.min));
        f.ui.open_popup(f.menu_id());
    }
}

void body_separators(Frame& f, Rect body) {
    if (!f.style.body_separator) return;
    const float px = pixel(f.ui);
    const float rows_bottom =
        body.min.y + static_cast<float>(f.model.row_count()) * f.style.row_height - f.ui.scroll_offset(f.body_id()).y;
    const float bottom = f.style.separators_to_rows ? std::min(body.max.y, rows_bottom) : body.max.y;
    Painter p = f.ui.painter();
    bool first = true;
    for (std::size_t i = 0; i < f.slots.size(); ++i) {
        if (f.slots[i].width <= 0) continue;
        if (!first) {
            const float x = std::round((body.min.x + f.columns_x + f.slots[i].x - 2) / px) * px + px / 2;
            p.line({x, body.min.y}, {x, bottom}, {px, *f.style.body_separator});
        }
        first = false;
    }
}

}  // namespace

float tree_indent(float value) {
    return std::isfinite(value) ? std::clamp(value, 8.0f, 32.0f) : 14.0f;
}

namespace view {

Rect expander_box(Rect row, float indent, float expander_offset, unsigned depth) {
    const Vec2 centre{row.min.x + expander_offset + tree_indent(indent) * static_cast<float>(depth) + 8,
                      (row.min.y + row.max.y) * 0.5f};
    return {centre - Vec2{6, 6}, centre + Vec2{6, 6}};
}

}  // namespace view

void paint_sort_arrow(Painter& painter, Rect square, bool ascending, Color color) {
    const Vec2 c = square.center();
    const float dy = ascending ? -2.5f : 2.5f;
    painter.path({{c.x - 4, c.y - dy}, {c.x, c.y + dy}, {c.x + 4, c.y - dy}}, false, Color::transparent(),
                 {1.5f, color});
}

TableOutput show_table(const TableSpec& spec, ui_toolkit::Ui& ui, const RowSource& rows, ListState& model,
                       const TreeRows* tree, const RowMenu* row_menu) {
    static const TableStyle default_style{};
    Frame f{spec, spec.style ? *spec.style : default_style, ui, rows, model, tree, row_menu};
    const float saved_spacing = ui.spacing();
    ui.set_spacing(0);

    // 1. Widths, grown with the defaults; a copy shows what the frame changed.
    for (std::size_t i = model.column_widths.size(); i < spec.columns.size(); ++i)
        model.column_widths.push_back({spec.columns[i].default_width, true});
    const std::vector<ColumnWidth> before = model.column_widths;

    const Rect avail = ui.available();
    f.columns_x = f.style.left_inset + (spec.tree ? expander_column : 0);
    const float columns_width = avail.width() - 2 * f.style.left_inset - (spec.tree ? expander_column : 0);
    f.slots = layout_columns(spec.columns, model.column_widths, columns_width, spec.stretch);

    // 2. Header.
    if (spec.show_header) {
        header(f, ui.allocate({avail.width(), f.style.header_height}));
        f.slots = layout_columns(spec.columns, model.column_widths, columns_width, spec.stretch);
    }
    if (model.column_widths != before) f.emit(list_event::ColumnsResized{});

    // 3. Body geometry and a pending scroll offset.
    const float height = std::max(spec.height.value_or(ui.available().height()), f.style.row_height);
    const Rect body = ui.allocate({avail.width(), height});
    f.out.rows_rect = body;
    if (model.pending_scroll) {
        ui.set_scroll_offset(f.body_id(), {0, std::max(0.0f, *model.pending_scroll)});
        model.pending_scroll.reset();
    }

    // 4.-5. Keyboard context menu and reveal.
    keyboard_context_menu(f);
    reveal(f, body);

    // 6.-7. Only the rows in view.
    ui.scroll_rows(f.body_id(), body, f.style.row_height, model.row_count(),
                   [&](ui_toolkit::Ui& inner, std::size_t first, std::size_t last) {
                       for (std::size_t row = first; row < last; ++row)
                           show_row(f, row, inner.allocate({body.width(), f.style.row_height}));
                   });
    show_row_menu(f);
    // 8.-9. The empty area and the separators.
    background(f, body);
    body_separators(f, body);

    ui.set_spacing(saved_spacing);
    return std::move(f.out);
}

}  // namespace kestrune_ui_kit
