// vorlinth-i18n-review: prints every catalogue key that has argument places,
// rendered in each language named on the command line with every argument
// set to 0, 1, 2, 5, 21, 101 and 1000, the numbers at which the plural forms
// of the UI languages part. A translator reads it for agreement and word
// order; nothing in the build runs it.
//   vorlinth-i18n-review de fr es > review.txt
#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_i18n/catalogue.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/translate.hpp"

namespace {

using vorlinth_i18n::UiLanguage;

constexpr std::array<std::string_view, 7> kNumbers{"0", "1", "2", "5", "21", "101", "1000"};

bool has_argument_place(std::string_view key) {
    for (std::size_t at = key.find('{'); at != std::string_view::npos; at = key.find('{', at + 1))
        if (at + 1 < key.size() && key[at + 1] >= '0' && key[at + 1] <= '9') return true;
    return false;
}

void print_language(UiLanguage language) {
    std::cout << "== " << vorlinth_i18n::language_code(language) << " ==\n";
    for (const auto key : vorlinth_i18n::catalogue_keys()) {
        if (!has_argument_place(key)) continue;
        std::cout << "\n" << key << "\n  " << vorlinth_i18n::translate(language, key) << "\n";
        for (const auto number : kNumbers) {
            // Keys have at most four places; unused arguments are ignored.
            const std::vector<std::string> arguments(4, std::string(number));
            std::cout << "  " << number << ": " << vorlinth_i18n::translate_fmt_texts(language, key, arguments) << "\n";
        }
    }
    std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: vorlinth-i18n-review CODE...\n";
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const auto language = vorlinth_i18n::language_of_code(argv[i]);
        if (!language || vorlinth_i18n::catalogue_translations(*language).empty()) {
            std::cerr << argv[i] << ": no language with a table\n";
            return 2;
        }
        print_language(*language);
    }
    return 0;
}
