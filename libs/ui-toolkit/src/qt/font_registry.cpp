/*
 * Registers font data with Qt's application fonts and answers lookups by family name from what was
 * loaded. A call to set builds a new table, moves over the entries whose data is unchanged, and
 * releases what is left of the old one. The lookups read that table together with the stored
 * definitions. Each registered font id belongs to one table entry, and is given back when the
 * entry is dropped.
 */
#include "qt/font_registry.hpp"

#include <QByteArray>
#include <QFontDatabase>
#include <algorithm>
#include <optional>
#include <span>

#include "font_face.hpp"

namespace ui_toolkit::qt {
namespace {

// In Qt 6 these are 400, 500 and 700, the scale on which weight() compares them with a loaded
// face's own weight.
int css_weight(FontWeight w) {
    switch (w) {
        case FontWeight::Regular:
            return QFont::Normal;
        case FontWeight::Medium:
            return QFont::Medium;
        case FontWeight::Bold:
            return QFont::Bold;
    }
    return QFont::Normal;
}

// The weight is set once the face's layout was read, even if Qt then refuses the bytes and
// app_font stays -1.
struct LoadedFace {
    int app_font = -1;
    std::optional<int> weight{};
};

// The face goes straight into the buffer Qt keeps: a face of a large
// collection (tens of megabytes for a CJK one) is held once, not once more
// on its way there.
LoadedFace load_face(const FontData& data) {
    if (!data.bytes) return {};
    const auto layout = font_face_layout(*data.bytes, data.face_index);
    if (!layout) return {};
    QByteArray bytes(static_cast<qsizetype>(layout->size), Qt::Uninitialized);
    write_font_face(*data.bytes, *layout,
                    std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())));
    return {QFontDatabase::addApplicationFontFromData(bytes), layout->weight};
}

}  // namespace

FontRegistry::FontRegistry() : definitions_(defaults()) {}

FontRegistry::~FontRegistry() {
    for (auto& [name, loaded] : loaded_)
        drop(loaded);
}

FontDefinitions FontRegistry::defaults() {
    FontDefinitions d;
    d.families[proportional_family] = {"Inter", "Noto Sans CJK KR", "DejaVu Sans"};
    d.families[monospace_family] = {"DejaVu Sans Mono", "Noto Sans Mono CJK KR", "DejaVu Sans"};
    return d;
}

void FontRegistry::drop(Loaded& loaded) {
    if (loaded.app_font >= 0) QFontDatabase::removeApplicationFont(loaded.app_font);
    // Marks the font as given back, so a second drop does nothing.
    loaded.app_font = -1;
}

std::vector<std::string> FontRegistry::set(const FontDefinitions& definitions) {
    std::vector<std::string> rejected;
    std::map<std::string, Loaded> next;
    for (const auto& [name, data] : definitions.data) {
        if (auto it = loaded_.find(name); it != loaded_.end() && it->second.data == data) {
            next.emplace(name, std::move(it->second));
            // Taken out of the old table so that the loop at the end, which drops what is left
            // there, does not meet it.
            loaded_.erase(it);
            continue;
        }
        Loaded loaded{data};
        if (auto face = load_face(data); face.weight) {
            loaded.app_font = face.app_font;
            loaded.weight = *face.weight;
        }
        const QStringList families =
            loaded.app_font >= 0 ? QFontDatabase::applicationFontFamilies(loaded.app_font) : QStringList{};
        // Empty both when nothing was registered and when Qt found no family in the face; drop
        // copes with either.
        if (families.isEmpty()) {
            drop(loaded);
            rejected.push_back(name);
            continue;
        }
        loaded.family = families.front();
        next.emplace(name, std::move(loaded));
    }
    // Left here are names no longer defined and those whose data changed. A name whose new data
    // was rejected loses its old face too.
    for (auto& [name, loaded] : loaded_)
        drop(loaded);
    loaded_ = std::move(next);
    // Rejected names stay in the stored definitions, which is how qt_families tells them from
    // names of installed fonts.
    definitions_ = definitions;
    return rejected;
}

QStringList FontRegistry::qt_families(const std::string& family) const {
    auto it = definitions_.families.find(family);
    const std::vector<std::string> names = it != definitions_.families.end() ? it->second : std::vector{family};
    QStringList out;
    for (const std::string& name : names) {
        QString qt_name;
        if (auto data = loaded_.find(name); data != loaded_.end()) {
            qt_name = data->second.family;
        } else if (!definitions_.data.contains(name)) {
            // Only a name without font data is passed on as it stands; one whose data was rejected
            // is left out.
            qt_name = QString::fromStdString(name);
        }
        if (!qt_name.isEmpty() && !out.contains(qt_name)) out.push_back(qt_name);
    }
    return out;
}

QFont::Weight FontRegistry::weight(const std::string& family, FontWeight requested) const {
    int weight = css_weight(requested);
    auto it = definitions_.families.find(family);
    if (it != definitions_.families.end() && !it->second.empty()) {
        if (auto data = loaded_.find(it->second.front()); data != loaded_.end()) {
            // Only the family's first name counts. With a face of 600, a request for 400 gives 600
            // and one for 700 stays 700.
            weight = std::max(weight, data->second.weight);
        }
    }
    return static_cast<QFont::Weight>(std::clamp(weight, 1, 1000));
}

float FontRegistry::vertical_offset(const QString& qt_family) const {
    for (const auto& [name, loaded] : loaded_) {
        // Several entries can share a Qt family: those with no offset are passed over, and the
        // first other one in name order decides.
        if (loaded.family == qt_family && loaded.data.vertical_offset != 0) return loaded.data.vertical_offset;
    }
    return 0;
}

}  // namespace ui_toolkit::qt
