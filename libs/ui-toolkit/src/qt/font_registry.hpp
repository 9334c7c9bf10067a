#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "ui_toolkit/text.hpp"

namespace ui_toolkit::qt {

// The engine's font definitions as Qt sees them: font data registered with
// Qt's font database (one face each), families resolved to Qt family names,
// and the vertical offsets of the faces that have one.
class FontRegistry {
public:
    FontRegistry();
    ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    const FontDefinitions& definitions() const { return definitions_; }
    // Replaces the definitions; returns the font data names that could not
    // be used. Data kept under the same name and bytes is not loaded again.
    std::vector<std::string> set(const FontDefinitions& definitions);

    // The Qt families a family of the definitions stands for, in order; a
    // name no family is defined for stands for itself.
    QStringList qt_families(const std::string& family) const;
    // The weight a family is drawn at for a requested weight: a family that
    // starts with font data is at least as heavy as that face.
    QFont::Weight weight(const std::string& family, FontWeight requested) const;
    // How far below its place a face of this Qt family is drawn, as a
    // fraction of the font size (0 for most).
    float vertical_offset(const QString& qt_family) const;

    // The toolkit's own families: Inter for Latin with Noto Sans CJK KR for
    // Hangul (the two that make up Pretendard, weight for weight), DejaVu
    // behind them; DejaVu Sans Mono with Noto Sans Mono CJK KR.
    static FontDefinitions defaults();

private:
    struct Loaded {
        FontData data{};
        int app_font = -1;
        QString family{};
        int weight = 400;
    };
    void drop(Loaded& loaded);

    FontDefinitions definitions_{};
    std::map<std::string, Loaded> loaded_{};
};

}  // namespace ui_toolkit::qt
