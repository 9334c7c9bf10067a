#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>

#include "json_pairs.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"
#include "vorlinth_domain/json/codec.hpp"

// The value forms of the preference record that no other record shares.
namespace vorlinth_desktop_prefs::codecs {

namespace json = vorlinth_domain::json;

// "lang": a string, any text that names no language being the automatic
// choice; null and other values are refused.
struct Language {
    static json::Result<void> read(json::Cursor& c, std::optional<vorlinth_i18n::UiLanguage>& out);
    static void write(json::Writer& w, const std::optional<vorlinth_i18n::UiLanguage>& value);
};

// An object keyed by host ids in any UUID text form; an id given twice keeps
// its last value. Written in ascending id order.
template <class T>
struct HostIdMap {
    static json::Result<void> read(json::Cursor& c, HostMap<T>& out);
    static void write(json::Writer& w, const HostMap<T>& value);
};

// "window": null, or exactly [width, height].
using WindowSize = OptionalPair<float>;

// An array of texts held as a set.
struct TextSet {
    static json::Result<void> read(json::Cursor& c, std::set<std::string>& out);
    static void write(json::Writer& w, const std::set<std::string>& value);
};

}  // namespace vorlinth_desktop_prefs::codecs
