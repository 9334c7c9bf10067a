/*
 * Gives callers non-owning views of the catalogue data compiled into the program.
 */
#include "vorlinth_i18n/catalogue.hpp"

#include "catalogue_data.hpp"

namespace vorlinth_i18n {

std::span<const std::string_view> catalogue_keys() {
    return catalogue_data::keys;
}

std::span<const std::string_view> catalogue_translations(UiLanguage language) {
    const auto index = static_cast<std::size_t>(language);
    // The range test comes first, so a value of 25 or more cast to the enum gives an empty span
    // instead of indexing past the tables.
    if (index >= kLanguageCount || catalogue_data::tables[index] == nullptr) return {};
    return *catalogue_data::tables[index];
}

std::string_view service_host() {
    return catalogue_data::service_host;
}

std::string_view announcements_description() {
    return catalogue_data::announcements_description;
}

}  // namespace vorlinth_i18n
