#pragma once

#include <span>
#include <string_view>

#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_i18n {

// Every translation key, in plain byte order; each language's table holds its
// translations at the same positions.
std::span<const std::string_view> catalogue_keys();

// The translations of a language, or an empty span for Korean (the source
// language) and for a language whose table is not written yet.
std::span<const std::string_view> catalogue_translations(UiLanguage language);

// The host name of the maker's web service, a build setting.
std::string_view service_host();

// The description of the announcements setting: the service host followed by
// a fixed sentence. One key of the catalogue, so the setting and the tables
// can never disagree.
std::string_view announcements_description();

}  // namespace vorlinth_i18n
