#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

namespace vorlinth_desktop_prefs::workspace {
namespace {

// Indexed by the kind's number.
constexpr std::array<std::string_view, kSceneKindCount> kSceneDisplayNames{
    "해커 관제",
    "글자 비",
    "연결망",
    "레이더",
    "지구본",
    "16진수 덤프",
    "코드 흐름",
    "해독",
    "트래픽 파형",
    "계기판",
    "점검 기록",
    "터널",
    "접기 무늬",
    "다시 모이는 공",
    "삼각 복제",
    "충돌 별",
    "궤도 비율",
    "갈톤 보드",
    "콜라츠 추측",
    "해바라기 각",
    "4차원 정육면체",
    "직선 위의 원",
    "코흐 눈송이",
    "이중 슬릿",
    "스피로그래프",
    "무작위 점프",
    "사각 바퀴",
    "어느 모서리",
    "타원 그리기",
    "추격 곡선",
    "포물선 초점",
    "등시 곡선",
    "벌집 육각형",
    "빛의 무늬",
    "원주율 다각형",
    "뫼비우스 띠",
    "클라인 병",
    "이징 모형",
    "블랙홀 둘레의 별",
    "태양계 크기",
    "로제트 궤도",
    "행성 정렬",
    "별자리 신화",
};

}  // namespace

SceneKind parse_scene_id(std::string_view id) {
    return vorlinth_domain::parse_wire<SceneKind>(id).value_or(SceneKind::Deck);
}

std::string_view scene_id(SceneKind kind) {
    // A number beyond the table (only a cast makes one) reads as "deck".
    return static_cast<std::size_t>(kind) < kSceneKindCount ? vorlinth_domain::wire_name(kind) : "deck";
}

std::string_view scene_display_name(SceneKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < kSceneDisplayNames.size() ? kSceneDisplayNames[index] : kSceneDisplayNames[0];
}

std::array<SaverSceneOption, kSceneKindCount> saver_scene_options() {
    std::array<SaverSceneOption, kSceneKindCount> options{};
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
