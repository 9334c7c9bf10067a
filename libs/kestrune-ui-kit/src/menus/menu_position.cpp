/*
 * Stores, caches and edits where a product shows its menus: true means inside the header, false a
 * separate bar. Reads go through menu_position, which looks in the context's memory first and
 * parses the preferences file only on a miss. Writes go through save_menu_position, which updates
 * the file before the cache, so a failed write leaves the cached value alone. The settings row
 * ties both together and keeps the last save error in memory, so that it stays visible across
 * frames. The header's vertical centre is shared through the same memory.
 */
#include "kestrune_ui_kit/menus/menu_position.hpp"

#include <array>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/prefs/prefs_store.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;

// The product is part of the id, so each product has its own cached position; the error id is
// derived from this one and is separate per product too.
Id position_cache_id(std::string_view product) {
    return Id::from("kestrune-menu-position").with(product);
}

Id position_error_id(std::string_view product) {
    return position_cache_id(product).with("save-error");
}

// The fallback covers every case without a usable answer: no store path, a file that does not
// parse, no entry, an entry without a value, or a value other than the two known words.
MenuPosition stored_position(std::string_view product, MenuPosition fallback) {
    auto path = color_theme_store_path();
    if (!path) return fallback;
    auto entries = color_theme_store::parse(*path);
    if (!entries) return fallback;
    // A save removes the "@" entry an earlier build wrote: one that is
    // there was written by such a build, after the plain entry if both are.
    auto it = entries->find(earlier_menu_position_entry(product));
    if (it == entries->end()) it = entries->find(menu_position_entry(product));
    if (it == entries->end() || !it->second) return fallback;
    if (*it->second == "separate") return false;
    if (*it->second == "header") return true;
    return fallback;
}

struct PositionTextRow {
    std::string_view code, title, header, separate;
};

// The Korean row must stay first, because menu_position_text takes index 0 as its default. The
// array size is written out, so adding a language means raising the count as well.
constexpr std::array<PositionTextRow, 25> position_text_rows{{
    {"ko", "메뉴 위치", "헤더 안에 메뉴", "별도 메뉴 표시줄"},
    {"en", "Menu position", "Menus in header", "Separate menu bar"},
    {"ja", "メニューの位置", "ヘッダー内のメニュー", "独立したメニューバー"},
    {"zh", "菜单位置", "标题栏内的菜单", "独立菜单栏"},
    {"zh-hant", "選單位置", "標頭內的選單", "獨立選單列"},
    {"de", "Menüposition", "Menü in der Kopfzeile", "Separate Menüleiste"},
    {"es", "Posición del menú", "Menú en la cabecera", "Barra de menús separada"},
    {"fr", "Position du menu", "Menu dans l’en-tête", "Barre de menus séparée"},
    {"it", "Posizione del menu", "Menu nell’intestazione", "Barra dei menu separata"},
    {"pt", "Posição do menu", "Menu no cabeçalho", "Barra de menus separada"},
    {"ru", "Расположение меню", "Меню в заголовке", "Отдельная строка меню"},
    {"nl", "Menupositie", "Menu in de koptekst", "Aparte menubalk"},
    {"pl", "Położenie menu", "Menu w nagłówku", "Osobny pasek menu"},
    {"uk", "Розташування меню", "Меню в заголовку", "Окремий рядок меню"},
    {"tr", "Menü konumu", "Başlıkta menü", "Ayrı menü çubuğu"},
    {"cs", "Umístění nabídky", "Nabídka v záhlaví", "Samostatný řádek nabídek"},
    {"sv", "Menyplacering", "Meny i sidhuvudet", "Separat menyrad"},
    {"da", "Menuplacering", "Menu i overskriften", "Separat menulinje"},
    {"nb", "Menyplassering", "Meny i toppteksten", "Separat menylinje"},
    {"fi", "Valikon sijainti", "Valikko otsakkeessa", "Erillinen valikkorivi"},
    {"hu", "Menü helye", "Menü a fejlécben", "Külön menüsáv"},
    {"ro", "Poziția meniului", "Meniu în antet", "Bară de meniu separată"},
    {"el", "Θέση μενού", "Μενού στην κεφαλίδα", "Ξεχωριστή γραμμή μενού"},
    {"vi", "Vị trí menu", "Menu trong tiêu đề", "Thanh menu riêng"},
    {"id", "Posisi menu", "Menu di header", "Bilah menu terpisah"},
}};

}  // namespace

std::string menu_position_entry(std::string_view product) {
    return "menu-position:" + std::string(product);
}

// For a product "x" this gives "@menu-position:x", next to the plain "menu-position:x".
std::string earlier_menu_position_entry(std::string_view product) {
    return "@" + menu_position_entry(product);
}

MenuPosition menu_position(ui_toolkit::Context& ctx, std::string_view product, MenuPosition fallback) {
    if (const auto* cached = ctx.memory().get<MenuPosition>(position_cache_id(product))) return *cached;
    const MenuPosition value = stored_position(product, fallback);
    // The fallback is cached like a stored value. After the first call the file is not read again,
    // and a different fallback passed later has no effect while the cache entry exists.
    ctx.memory().insert(position_cache_id(product), value);
    return value;
}

std::expected<void, Error> save_menu_position(ui_toolkit::Context& ctx, std::string_view product, MenuPosition value) {
    // Unknown products are refused before the store is touched, so they cannot add entries to the
    // file.
    if (!is_family_product_key(product))
        return std::unexpected(Error{Error::Preferences{Error::Preferences::Category::InvalidInput, "unknown product"}});
    auto path = color_theme_store_path();
    if (!path) return std::unexpected(path.error());
    // The new entry is written before the earlier one is dealt with. If this write fails, the
    // function returns with the earlier entry still in place.
    if (auto written = color_theme_store::write_entry(*path, menu_position_entry(product), value ? "header" : "separate");
        !written)
        return written;
    // Left in place, the earlier entry would still be read first.
    const std::string earlier = earlier_menu_position_entry(product);
    if (auto entries = color_theme_store::parse(*path); entries && entries->contains(earlier))
        if (auto removed = color_theme_store::write_entry(*path, earlier, ""); !removed) return removed;
    // Reached only when the file steps above reported no failure. From here menu_position returns
    // the new value without reading the file, and the repaint request lets the interface pick it
    // up.
    ctx.memory().insert(position_cache_id(product), value);
    ctx.repaint().request();
    return {};
}

MenuPositionTexts menu_position_text(std::string_view language) {
    // The code is compared exactly, so "zh-hant" finds its own row while "en-us" finds none and
    // gets the Korean texts. Korean is skipped in the loop because its fourth text differs from
    // its title; the other languages reuse the title there.
    for (const auto& row : position_text_rows)
        if (row.code == language && row.code != "ko") return {row.title, row.header, row.separate, row.title};
    const auto& ko = position_text_rows[0];
    return {ko.title, ko.header, ko.separate, "메뉴 위치 선택"};
}

std::optional<std::string> menu_position_save_error(ui_toolkit::Context& ctx, std::string_view product) {
    if (const auto* text = ctx.memory().get<std::string>(position_error_id(product))) return *text;
    return std::nullopt;
}

// Draws the title, the drop-down button and, while open, the list of choices. The result holds a
// value only in the frame in which a different position was chosen and saved; otherwise it is
// empty, also when the save failed.
std::optional<MenuPosition> menu_position_setting(ui_toolkit::Ui& ui, const WidgetTheme& theme,
                                                  std::string_view product, std::string_view language,
                                                  MenuPosition fallback) {
    const MenuPositionTexts texts = menu_position_text(language);
    const MenuPosition current = menu_position(ui.ctx(), product, fallback);
    // Filled in by the popup's callback and acted on after the popup has been drawn, which keeps
    // the file write out of the drawing code.
    std::optional<MenuPosition> chosen;

    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), 36});
    auto p = ui.painter();
    auto title_format = theme.font(13);
    title_format.color = theme.text;
    auto title = ui.layout(ui_toolkit::TextJob::simple(std::string(texts.title), title_format));
    p.text({row.min.x, row.center().y - title->size.y / 2}, title);

    const Id drop = Id::from("menu-position");
    // The button is 220 wide, flush with the row's right edge, and its 28 points of height are
    // centred in the 36 of the row.
    const ui_toolkit::Rect button =
        ui_toolkit::Rect::from_min_size({row.max.x - 220, row.center().y - 14}, {220, 28});
    auto resp = ui.interact(button, drop, ui_toolkit::Sense::focusable());
    const Id list = drop.with("list");
    // The same button opens and closes the list, so a second click on it dismisses the choices.
    if (resp.clicked) {
        if (ui.is_popup_open(list))
            ui.close_popup(list);
        else
            ui.open_popup(list);
    }
    p.rect(button, 6, resp.hovered ? theme.hover : theme.inset, {1, theme.border});
    auto value_format = theme.font(13);
    value_format.color = theme.text;
    auto value = ui.layout(
        ui_toolkit::TextJob::simple(std::string(current ? texts.header : texts.separate), value_format));
    p.text({button.min.x + 10, button.center().y - value->size.y / 2}, value);
    // The 14-point icon starts 24 from the right edge, which leaves a margin of 10, equal to the
    // text's margin on the left.
    paint_icon(ui.ctx(), p, ui_toolkit::Rect::from_min_size({button.max.x - 24, button.center().y - 7}, {14, 14}),
               Icon::ChevronDown, theme.text_muted);
    ui.describe(drop, ui_toolkit::AccessRole::Button, std::string(texts.title), button);

    ui.popup(list, {button.min.x, button.max.y + 4}, [&](ui_toolkit::Ui& ui) {
        // The list stands on a framed panel of its own, like every drop-down's
        // list: without it the choices were drawn straight over the rows below.
        constexpr float pad = 4;
        const std::pair<std::string_view, MenuPosition> options[] = {{texts.header, true}, {texts.separate, false}};
        // Two rows of 22 plus a pad of 4 above and below make the panel 52 high. The spacing of 0
        // set below is needed for the rows to fit that height exactly.
        const ui_toolkit::Rect panel =
            ui_toolkit::Rect::from_min_size(ui.available().min, {220, 22 * std::size(options) + 2 * pad});
        ui.painter().rect(panel, 6, theme.surface, {1, theme.border});
        ui.mark_used(panel);
        ui.child(panel.expand(-pad), list.with("entries"), [&](ui_toolkit::Ui& entries) {
            entries.set_spacing(0);
            for (const auto& [text, place] : options) {
                const menu::MenuItem entry{.label = std::string(text), .height = 22, .check_state = place == current};
                if (menu::item(entries, theme, entry).clicked) {
                    chosen = place;
                    ui.close_popup(list);
                }
            }
        });
    });

    std::optional<MenuPosition> saved;
    // Picking the position already in use closes the list but writes nothing.
    if (chosen && *chosen != current) {
        if (auto done = save_menu_position(ui.ctx(), product, *chosen); done) {
            // A successful save clears the old message before it is looked up below, so the error
            // disappears in the same frame.
            ui.memory().remove<std::string>(position_error_id(product));
            saved = chosen;
        } else {
            ui.memory().insert(position_error_id(product), done.error().message());
        }
    }
    // Looked up in every frame, not just after a save, so the message stays under the row until a
    // later save succeeds. It wraps at the available width, and the space allocated follows the
    // height of the wrapped text.
    if (auto message = menu_position_save_error(ui.ctx(), product)) {
        auto format = theme.font(12);
        format.color = theme.danger;
        auto job = ui_toolkit::TextJob::simple(*message, format);
        job.wrap_width = ui.available().width();
        auto galley = ui.layout(job);
        const ui_toolkit::Rect r = ui.allocate({ui.available().width(), galley->size.y});
        ui.painter().text(r.min, galley);
    }
    return saved;
}

void remember_header_menu_center(ui_toolkit::Ui& ui, ui_toolkit::Rect header) {
    // One id is used without a product, so the latest header to report wins. A header from 10 to
    // 50 stores 30.
    ui.memory().insert(Id::from("kestrune-header-menu-center"), (header.min.y + header.max.y) * 0.5f);
}

// Empty until remember_header_menu_center has run for this context, so callers need a position of
// their own for that case.
std::optional<float> get_header_menu_center(ui_toolkit::Context& ctx) {
    const float* center = ctx.memory().get<float>(Id::from("kestrune-header-menu-center"));
    return center ? std::optional(*center) : std::nullopt;
}

}  // namespace kestrune_ui_kit
