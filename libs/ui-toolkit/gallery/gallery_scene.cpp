/*
 * Draws one demo frame per call of update: text samples at the top, then a text field with a menu
 * button, then a host list and a character grid side by side. The header and the field allocate
 * their space first, and the list and the grid share the rectangle that is left, so the order of
 * the calls sets the layout. The field's text and pre-edit are kept in the Ui's memory, while the
 * grid's lines are kept in the scene from frame to frame. The header, field and list also record
 * what they showed in public members, which are meaningful only after a frame.
 */
#include "gallery_scene.hpp"

#include <algorithm>
#include <cstdio>

namespace gallery {

using namespace ui_toolkit;

namespace {

const Color ink = Color::rgb(20, 20, 28);
const Color muted = Color::rgb(110, 110, 120);
const Color panel = Color::rgb(238, 240, 244);
const Color accent = Color::rgb(40, 100, 220);

TextFormat format(float size, FontWeight weight = FontWeight::Regular, Color color = ink,
                  const char* family = proportional_family) {
    return {.family = family, .size = size, .weight = weight, .color = color};
}

// A line of the grid: printable ASCII with a Hangul word here and there.
std::string grid_line(int row, int cols, std::uint64_t tick) {
    // c counts characters and shown counts columns, a Hangul word taking two. Where only one
    // column is left the Hangul is replaced by ASCII, so the line comes out exactly cols wide.
    std::string line;
    int shown = 0;
    for (int c = 0; shown < cols; ++c) {
        if ((row + c) % 37 == 0 && shown + 2 <= cols) {
            line += "한";
            shown += 2;
            continue;
        }
        // The remainder 0 to 93 spans '!' to '~', which leaves out the space. Row 1, c 2, tick 0
        // gives 7 + 6 = 13, a '.'.
        line += static_cast<char>('!' + (row * 7 + c * 3 + static_cast<int>(tick)) % 94);
        ++shown;
    }
    return line;
}

// A grid line as terminal cells: ASCII one column, the Hangul two.
GridRowJob grid_row(const std::string& line, const GridFont& font) {
    GridRowJob job{.font = font};
    const CellStyle style{.color = Color::rgb(210, 215, 225)};
    for (std::size_t i = 0; i < line.size();) {
        const bool ascii = static_cast<unsigned char>(line[i]) < 0x80;
        const std::size_t n = ascii ? 1 : 3;  // the grid's only other character is a Hangul syllable
        job.cells.push_back({line.substr(i, n), static_cast<std::uint8_t>(ascii ? 1 : 2), style});
        // The empty cell of width 0 fills the second column of the Hangul, so an index into the
        // cells stays equal to the column. "A한B" becomes widths 1, 2, 0, 1.
        if (!ascii) job.cells.push_back({"", 0, style});
        i += n;
    }
    return job;
}

}  // namespace

GalleryScene::GalleryScene(GalleryOptions options) : options_(options) {
    for (int r = 0; r < options_.grid_rows; ++r)
        grid_lines_.push_back(grid_line(r, options_.grid_cols, 0));
}

void GalleryScene::update(Ui& ui) {
    ui.painter().rect(ui.screen_rect(), 0, Color::rgb(255, 255, 255));
    header(ui);
    field(ui);
    // Read after header and field have allocated, so it holds only what they left. With rest.min.x
    // at 0 the list spans 8 to 288 and the grid starts at 304, a gap of 16.
    Rect rest = ui.available();
    float list_width = 280;
    list(ui, Rect{{rest.min.x + 8, rest.min.y}, {rest.min.x + 8 + list_width, rest.max.y - 8}});
    grid(ui, Rect{{rest.min.x + list_width + 24, rest.min.y}, {rest.max.x - 8, rest.max.y - 8}});
}

void GalleryScene::header(Ui& ui) {
    // Refilled in each frame in a fixed order: 13 regular, 13 bold, 20 regular, 20 bold, then the
    // monospace sample.
    samples.clear();
    ui.add_space(8);
    for (float size : {13.0f, 20.0f}) {
        for (FontWeight w : {FontWeight::Regular, FontWeight::Bold}) {
            auto g = ui.layout(TextJob::simple(sample_text, format(size, w)));
            Rect r = ui.allocate({g->size.x + 16, g->size.y});
            ui.painter().text(r.min + Vec2{8, 0}, g);
            samples.push_back(g);
        }
    }
    auto mono = ui.layout(TextJob::simple(sample_text, format(13, FontWeight::Medium, ink, monospace_family)));
    Rect mr = ui.allocate({mono->size.x + 16, mono->size.y});
    ui.painter().text(mr.min + Vec2{8, 0}, mono);
    samples.push_back(mono);

    TextJob job =
        TextJob::simple("A host description far too long for its column", format(13, FontWeight::Regular, muted));
    job.wrap_width = elide_width;
    job.max_rows = 1;
    elided = ui.layout(job);
    // Allocates the column's width rather than the text's, so the panel behind shows the full
    // limit the text was cut to.
    Rect er = ui.allocate({elide_width + 16, elided->size.y});
    ui.painter().rect({er.min + Vec2{8, 0}, {er.min.x + 8 + elide_width, er.max.y}}, 0, panel);
    ui.painter().text(er.min + Vec2{8, 0}, elided);
}

void GalleryScene::field(Ui& ui) {
    const Id id = Id::from("gallery").with("field");
    Rect r = ui.allocate({360, 28});
    field_rect = Rect{r.min + Vec2{8, 0}, r.max + Vec2{8, 0}};
    Response resp = ui.interact(field_rect, id, Sense::takes_keys());
    if (resp.hovered) ui.set_cursor(CursorShape::Text);
    // Text and pre-edit are edited through references into the Ui's memory, so nothing is written
    // back at the end. "ssh " is only the starting value.
    std::string& text = ui.memory().get_or<std::string>(id, "ssh ");
    std::string& preedit = ui.memory().get_or_default<std::string>(id.with("ime-preedit"));
    if (resp.has_focus) {
        for (std::size_t i = 0; i < ui.input().events().size(); ++i) {
            // The last pre-edit event of the frame wins, and one with empty text ends the
            // composition. Without an event the stored pre-edit stays.
            if (auto* p = std::get_if<ImePreedit>(&ui.input().events()[i])) preedit = p->text;
        }
        // Appended before Backspace is handled, so if both arrive in one frame the deletion takes
        // the character just typed.
        text += ui.consume_text();
        if (ui.consume_key({}, Key::Backspace) && !text.empty()) {
            // Drop the last UTF-8 character.
            std::size_t n = text.size() - 1;
            // Continuation bytes have the form 10xxxxxx, so the loop steps back to the lead byte.
            // For "a한", four bytes long, n goes 3, 2, 1 and the resize leaves "a".
            while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
                --n;
            text.resize(n);
        }
    }
    field_text = text;
    Painter p = ui.painter();
    // Focus widens the border from 1 to 2, and drawing it inside keeps the outline within
    // field_rect.
    p.rect(field_rect, 4, Color::rgb(250, 250, 252),
           {resp.has_focus ? 2.0f : 1.0f, resp.has_focus ? accent : muted, StrokeKind::Inside});
    auto committed = ui.layout(TextJob::simple(text, format(13)));
    Vec2 origin{field_rect.min.x + 8, field_rect.center().y - committed->size.y / 2};
    p.text(origin, committed);
    float cursor_x = origin.x + committed->size.x;
    // Cleared first, so no rectangle of an earlier composition remains once it ends or focus is
    // lost.
    preedit_rect = {};
    if (resp.has_focus && !preedit.empty()) {
        TextFormat f = format(13);
        f.underline = true;
        auto pre = ui.layout(TextJob::simple(preedit, f));
        preedit_rect = Rect::from_min_size({cursor_x, origin.y}, pre->size);
        p.text(preedit_rect.min, pre);
        // A heavier mark than the font's underline, so the composition shows
        // at any zoom.
        p.line({preedit_rect.min.x, preedit_rect.max.y + 1}, {preedit_rect.max.x, preedit_rect.max.y + 1},
               {2, preedit_underline});
        // The caret and the input-method rectangle below both use cursor_x, so they sit behind the
        // pre-edit while there is one.
        cursor_x = preedit_rect.max.x;
    }
    if (resp.has_focus) {
        p.line({cursor_x + 1, origin.y}, {cursor_x + 1, origin.y + committed->size.y}, {1, ink});
        ui.set_ime_rect(Rect::from_min_size({cursor_x, origin.y}, {2, committed->size.y}));
    }
    ui.describe(id, AccessRole::TextField, "Command", field_rect);

    // A button with a popup and a tooltip beside the field.
    Rect button{{field_rect.max.x + 12, field_rect.min.y}, {field_rect.max.x + 112, field_rect.max.y}};
    const Id bid = Id::from("gallery").with("menu-button");
    Response b = ui.interact(button, bid, Sense::clickable());
    float hover = ui.animate_bool(bid, b.hovered, 0.15);
    // hover runs from 0 to 1, so the opacity factor goes from 0.8 to 1; halfway it is 0.9.
    p.rect(button, 4, Color{accent.r, accent.g, accent.b, 255}.faded(0.8f + 0.2f * hover));
    auto label = ui.layout(TextJob::simple("메뉴 ›", format(13, FontWeight::Medium, Color::rgb(255, 255, 255))));
    p.text(button.center() - label->size / 2, label);
    ui.describe(bid, AccessRole::Button, "메뉴", button);
    // Has to name the same id as the popup call below, which is made in every frame whether or not
    // there was a click.
    if (b.clicked) ui.open_popup(bid.with("popup"));
    ui.popup(bid.with("popup"), {button.min.x, button.max.y + 4}, [&](Ui& pu) {
        for (const char* item : {"새 연결", "설정 · Settings", "종료"}) {
            auto g = pu.layout(TextJob::simple(item, format(13)));
            Rect ir = pu.allocate({160, 24});
            Painter pp = pu.painter();
            pp.shadow(ir, 4, 8, Color{0, 0, 0, 40});
            pp.rect(ir, 0, panel);
            pp.text({ir.min.x + 8, ir.center().y - g->size.y / 2}, g);
        }
    });
    if (b.hovered) {
        ui.tooltip(bid.with("tip"), button.max, [](Ui& tu) {
            auto g = tu.layout(
                TextJob::simple("원격 작업 공간 열기", format(12, FontWeight::Regular, Color::rgb(255, 255, 255))));
            // The added 12 by 8 is the text offset of 6 and 4 counted on both sides, which centres
            // the text.
            Rect tr = tu.allocate(g->size + Vec2{12, 8});
            tu.painter().rect(tr, 4, Color{30, 30, 36, 240});
            tu.painter().text(tr.min + Vec2{6, 4}, g);
        });
    }
    ui.add_space(8);
}

void GalleryScene::list(Ui& ui, Rect rect) {
    const Id id = Id::from("gallery").with("hosts");
    ui.painter().rect(rect, 6, panel);
    const float row_height = 22;
    // Only rows from first up to, but not including, last are laid out, so the work follows the
    // visible part and not list_rows.
    ui.scroll_rows(id, rect, row_height, options_.list_rows, [&](Ui& lu, std::size_t first, std::size_t last) {
        first_list_row = first;
        last_list_row = last;
        char buf[64];
        for (std::size_t i = first; i < last; ++i) {
            Rect row = lu.allocate({rect.width(), row_height});
            std::snprintf(buf, sizeof buf, "호스트 %05zu — 10.0.%zu.%zu", i, i / 256 % 256, i % 256);
            TextJob job = TextJob::simple(buf, format(13));
            job.wrap_width = rect.width() - 16;
            job.max_rows = 1;
            auto g = lu.layout(job);
            Painter p = lu.painter();
            // Striped by the row's index and not its place on screen, so a row keeps its shade
            // while scrolling. Painted before the text, which would otherwise be covered.
            if (i % 2 == 1) p.rect(row, 0, Color::rgb(228, 231, 237));
            p.text({row.min.x + 8, row.center().y - g->size.y / 2}, g);
        }
    });
}

void GalleryScene::grid(Ui& ui, Rect rect) {
    ui.painter().rect(rect, 6, Color::rgb(24, 26, 32));
    // The check for an empty grid also guards the modulo below against a zero divisor.
    for (int i = 0; i < options_.grid_rows_changed && !grid_lines_.empty(); ++i) {
        // Successive frames continue where the last one stopped and wrap around. With 40 lines and
        // 3 changed, frame 13 rewrites 39, 0 and 1.
        std::size_t row = (ui.frame() * options_.grid_rows_changed + i) % grid_lines_.size();
        grid_lines_[row] = grid_line(static_cast<int>(row), options_.grid_cols, ui.frame());
    }
    const GridFont font{.family = monospace_family, .size = 12};
    const float line = ui.grid_metrics(font).cell_height;
    ui.child(rect, Id::from("gallery").with("grid"), [&](Ui& gu) {
        Painter p = gu.painter();
        // Builds cells and asks for a layout for every line in each frame, including those not
        // rewritten.
        for (std::size_t r = 0; r < grid_lines_.size(); ++r) {
            p.text({rect.min.x + 6, rect.min.y + 6 + line * static_cast<float>(r)},
                   gu.layout_grid_row(grid_row(grid_lines_[r], font)));
        }
    });
}

}  // namespace gallery
