#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

namespace vorlinth_desktop_prefs::workspace {

SceneKind parse_scene_id(std::string_view id) {
    return vorlinth_domain::parse_wire<SceneKind>(id).value_or(SceneKind::Deck);
}

}  // namespace vorlinth_desktop_prefs::workspace

namespace vorlinth_domain::json {

using vorlinth_desktop_prefs::workspace::SceneKind;

Result<void> Codec<SceneKind>::read(Cursor& c, SceneKind& out) {
    if (VL_JSON_TRY(c.peek()) != ValueKind::String) {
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
