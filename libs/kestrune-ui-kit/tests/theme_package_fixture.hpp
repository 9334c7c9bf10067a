#pragma once

#include <nlohmann/json.hpp>
#include <string>

// A valid theme package for "ssh", as an ordered JSON document a test can
// change before it dumps it.
namespace kestrune_ui_kit::theme_package_fixture {

inline nlohmann::ordered_json colors(bool dark) {
    return {{"bg_surface", dark ? "#202124" : "#FfFfFf"},
            {"bg_inset", dark ? "#17181A" : "#F0F1F3"},
            {"text", dark ? "#E8EAED" : "#1A1B1E"},
            {"text_muted", dark ? "#9AA0A6" : "#5F6368"},
            {"accent", dark ? "#8AB4F8" : "#1A73E8"},
            {"border", dark ? "#3C4043" : "#DADCE0"},
            {"success", dark ? "#81C995" : "#188038"},
            {"danger", dark ? "#F28B82" : "#D93025"}};
}

inline nlohmann::ordered_json package(std::string name = "Harbour") {
    return {{"schemaVersion", 1},
            {"format", "kestrune-theme-design"},
            {"product", "ssh"},
            {"name", std::move(name)},
            {"modes", {{"light", colors(false)}, {"dark", colors(true)}}}};
}

inline std::string text(const nlohmann::ordered_json& doc) {
    return doc.dump();
}

}  // namespace kestrune_ui_kit::theme_package_fixture
