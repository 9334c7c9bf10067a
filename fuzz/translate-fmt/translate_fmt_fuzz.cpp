// Fills a template with arguments the way every translated message is built.
// Arguments carry outside text (host names, paths, a server's messages) and
// may hold places themselves: whatever they hold, the result stays bounded,
// and UTF-8 in gives UTF-8 out. The same bytes are also read as a locale name.
//
// Input: one byte choosing the language, then the template and up to four
// arguments separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "utf8.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    using namespace vorlinth_i18n;
    const auto language = static_cast<UiLanguage>(data[0] % kLanguageCount);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    (void)parse_locale_name(rest);

    std::vector<std::string> parts;
    while (parts.size() < 5) {
        const std::size_t cut = rest.find('\0');
        parts.emplace_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    const std::string text = parts.front();
    const std::vector<std::string> arguments(parts.begin() + 1, parts.end());
    const std::string out = fill_template(language, text, arguments);

    std::size_t inputs = text.size();
    bool valid = utf8::valid(text);
    for (const auto& argument : arguments) {
        inputs += argument.size();
        valid = valid && utf8::valid(argument);
    }
    // Each of the at most eight passes adds at most the bound and what it left as written.
    if (out.size() > 16 * ((std::size_t{1} << 20) + 4 * inputs)) __builtin_trap();
    if (valid && !utf8::valid(out)) __builtin_trap();
    return 0;
}
