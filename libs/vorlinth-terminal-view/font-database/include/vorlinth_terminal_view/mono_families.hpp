#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_terminal_view/font_database.hpp"

namespace vorlinth_terminal_view {

// A monospace family the user can choose for the terminal.
struct MonoFamily {
    // As the chosen face spells it.
    std::string name;
    FaceId face;
    bool operator==(const MonoFamily&) const = default;
};

// One entry per family of fixed-pitch faces, named by each face's first
// family name, ordered by the name's Unicode lowercase form (byte by byte);
// names that differ only in case make one entry. Of a family's faces the
// upright one is chosen, then the one of normal width, then the weight
// nearest to 400, then the smaller PostScript name; a full tie keeps the
// face the database lists first. Names that are blank, longer than 256
// characters or hold a control character are left out.
std::vector<MonoFamily> build_mono_families(const FontDatabase& database);

// The entry whose name equals `name` when ASCII letters are compared without
// case; every other character must match exactly.
const MonoFamily* find_mono_family(std::span<const MonoFamily> families, std::string_view name);

// The system's fonts: made once per process, off the GUI thread.
struct SystemFontSet {
    FontDatabase database{};
    std::vector<MonoFamily> mono_families{};
};

SystemFontSet load_system_font_set();

}  // namespace vorlinth_terminal_view
