/*
 * Reads two preference enums from their JSON texts. Each codec lists the accepted texts beside
 * their variants, and the shared helper turns the matching row into the value, so several texts
 * can lead to one variant.
 */
#include "vorlinth_desktop_prefs/pref_enums.hpp"

namespace vorlinth_domain::json {
namespace {

// An accepted text and the variant it reads as.
template <class E>
struct Spelling {
    std::string_view text;
    E value;
};

// The position found among the texts is used as the row number in spellings, so both arrays must
// keep the same order. For ThemeMode, "system" is found at index 1, and row 1 holds Auto.
template <class E, std::size_t N>
Result<void> read_spelling(Cursor& c, E& out, const std::array<Spelling<E>, N>& spellings) {
    std::array<std::string_view, N> texts;
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = spellings[i].text;
    // An error leaves here, before out is written.
    const std::size_t index = VL_JSON_TRY(read_enum_index(c, texts));
    out = spellings[index].value;
    return {};
}

}  // namespace

Result<void> Codec<vorlinth_desktop_prefs::ThemeMode>::read(Cursor& c, vorlinth_desktop_prefs::ThemeMode& out) {
    using enum vorlinth_desktop_prefs::ThemeMode;
    static constexpr std::array<Spelling<vorlinth_desktop_prefs::ThemeMode>, 8> spellings{{
        {"auto", Auto},
        {"system", Auto},
        {"light", Light},
        {"dark", Dark},
        {"modernlight", ModernLight},
        {"moderndark", ModernDark},
        {"midnight", Midnight},
        {"highcontrastdark", HighContrastDark},
    }};
    return read_spelling(c, out, spellings);
}

Result<void> Codec<vorlinth_desktop_prefs::TermCursorPref>::read(Cursor& c,
                                                                 vorlinth_desktop_prefs::TermCursorPref& out) {
    using enum vorlinth_desktop_prefs::TermCursorPref;
    // Two rows per variant accept the capitalised and the lower-case text: "bar" is row 3 and
    // reads as Bar, as "Bar" in row 2 does.
    static constexpr std::array<Spelling<vorlinth_desktop_prefs::TermCursorPref>, 6> spellings{{
        {"Block", Block},
        {"block", Block},
        {"Bar", Bar},
        {"bar", Bar},
        {"Underline", Underline},
        {"underline", Underline},
    }};
    return read_spelling(c, out, spellings);
}

}  // namespace vorlinth_domain::json
