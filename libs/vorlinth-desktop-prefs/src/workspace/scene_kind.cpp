/*
 * Maps scene kinds to their text ids and display names, and builds the choices for the saver.
 * Unusable input falls back instead of failing: an unknown id and a JSON value that is not a
 * string both become Deck. Both the JSON reader and the label lookup go through parse_scene_id, so
 * they share that fallback.
 */
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

namespace vorlinth_desktop_prefs::workspace {

SceneKind parse_scene_id(std::string_view id) {
    return vorlinth_domain::parse_wire<SceneKind>(id).value_or(SceneKind::Deck);
}

std::string_view scene_id(SceneKind kind) {
    // A number beyond the table (only a cast makes one) reads as "deck".
    return static_cast<std::size_t>(kind) < kSceneKindCount ? vorlinth_domain::wire_name(kind) : "deck";
}

std::string_view scene_display_name(SceneKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < scene_names.size() ? scene_names[index] : scene_names[0];
}

std::array<SaverSceneOption, kSceneKindCount> saver_scene_options() {
    std::array<SaverSceneOption, kSceneKindCount> options{};
    // The rotation choice takes the place that skipping Deck frees below, which is why the array
    // needs no extra slot.
    options[0] = {"", kSaverRotationLabel};
    std::size_t next = 1;
    for (const SceneKind kind : SCENE_KINDS) {
        if (kind == SceneKind::Deck) continue;
        options[next++] = {scene_id(kind), scene_display_name(kind)};
    }
    return options;
}

std::string_view saver_scene_label(std::string_view value) {
    return value.empty() ? kSaverRotationLabel : scene_display_name(parse_scene_id(value));
}

}  // namespace vorlinth_desktop_prefs::workspace

namespace vorlinth_domain::json {

using vorlinth_desktop_prefs::workspace::SceneKind;

Result<void> Codec<SceneKind>::read(Cursor& c, SceneKind& out) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::String) {
        // The value must still be consumed, or the cursor would stand on it when the caller goes
        // on.
        VL_JSON_CHECK(c.skip_value());
        out = SceneKind::Deck;
        return {};
    }
    std::string scratch;
    out = vorlinth_desktop_prefs::workspace::parse_scene_id(VL_JSON_TRY(c.read_string_view(scratch)));
    return {};
}

void Codec<SceneKind>::write(Writer& w, SceneKind value) {
    w.string(wire_name(value));
}

}  // namespace vorlinth_domain::json
