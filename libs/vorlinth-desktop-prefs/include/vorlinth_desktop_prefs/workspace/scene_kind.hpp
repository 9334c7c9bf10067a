#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vorlinth_domain/json/codec.hpp"
#include "vorlinth_domain/wire_names.hpp"

// The decorative scenes a scene area of the workspace can play, named by
// their ids. Nothing here draws them.
namespace vorlinth_desktop_prefs::workspace {

enum class SceneKind : std::uint8_t {
    Deck,
    Rain,
    Network,
    Radar,
    Globe,
    Hex,
    Code,
    Crack,
    Scope,
    Gauges,
    Boot,
    Tunnel,
    Dragon,
    Pendulum,
    Sierpinski,
    MathStar,
    MathOrbits,
    MathGalton,
    MathCollatz,
    MathSunflower,
    MathTesseract,
    MathTusi,
    MathKoch,
    MathSlit,
    MathSpiro,
    MathChaos,
    MathSquareWheel,
    MathCorner,
    MathEllipse,
    MathPursuit,
    MathParabola,
    MathTautochrone,
    MathHoneycomb,
    MathCaustic,
    MathPi,
    MathMobius,
    MathKlein,
    MathIsing,
    SpaceBlackHole,
    SpaceSolar,
    SpaceRosette,
    SpaceAlignment,
    SpaceMyth,
};

inline constexpr std::size_t kSceneKindCount = 43;

// Each scene's name in Korean, the key its shown name is translated from,
// indexed by the kind's number.
inline constexpr std::array<std::string_view, kSceneKindCount> scene_names{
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

// The scene whose id is exactly `id` (letter case included); "deck", the
// first, for any other text.
SceneKind parse_scene_id(std::string_view id);

// The scene's id, as stored ("deck" .. "space-myth").
std::string_view scene_id(SceneKind kind);
// The scene's name in Korean, the key its shown name is translated from.
std::string_view scene_display_name(SceneKind kind);

// Every kind in the order pickers offer them: the classic scenes grouped by
// what they show, then the math and space scenes by number.
inline constexpr std::array<SceneKind, kSceneKindCount> SCENE_KINDS = [] {
    std::array<SceneKind, kSceneKindCount> kinds{};
    constexpr std::array<std::uint8_t, 15> classic{0, 2, 3, 4, 8, 9, 10, 5, 6, 7, 1, 11, 12, 13, 14};
    for (std::size_t i = 0; i < classic.size(); ++i)
        kinds[i] = static_cast<SceneKind>(classic[i]);
    for (std::size_t k = 15; k < kSceneKindCount; ++k)
        kinds[k] = static_cast<SceneKind>(k);
    return kinds;
}();

// The math and space scenes the screen saver shows in turn when no single
// scene is chosen.
inline constexpr std::array<SceneKind, 28> SAVER_ROTATION = [] {
    std::array<SceneKind, 28> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kinds[i] = static_cast<SceneKind>(15 + i);
    return kinds;
}();

// One entry of the screen saver's scene choice: the stored value and its
// Korean label.
struct SaverSceneOption {
    std::string_view value;
    std::string_view label;
    friend bool operator==(const SaverSceneOption&, const SaverSceneOption&) = default;
};
inline constexpr std::string_view kSaverRotationLabel = "수학 · 우주 장면 차례로";
// The rotation (the empty value) first, then every scene but "deck" in
// picker order.
std::array<SaverSceneOption, kSceneKindCount> saver_scene_options();
// The label of a stored value: the rotation's for the empty text, else the
// name of the scene it parses to (an unknown id reads as "deck").
std::string_view saver_scene_label(std::string_view value);

}  // namespace vorlinth_desktop_prefs::workspace

namespace vorlinth_domain {

template <>
struct WireNames<vorlinth_desktop_prefs::workspace::SceneKind> {
    static constexpr std::string_view type_name = "SceneKind";
    static constexpr std::array<std::string_view, vorlinth_desktop_prefs::workspace::kSceneKindCount> names{
        "deck",
        "rain",
        "network",
        "radar",
        "globe",
        "hex",
        "code",
        "crack",
        "scope",
        "gauges",
        "boot",
        "tunnel",
        "dragon",
        "pendulum",
        "sierpinski",
        "math-star",
        "math-orbits",
        "math-galton",
        "math-collatz",
        "math-sunflower",
        "math-tesseract",
        "math-tusi",
        "math-koch",
        "math-slit",
        "math-spiro",
        "math-chaos",
        "math-square-wheel",
        "math-corner",
        "math-ellipse",
        "math-pursuit",
        "math-parabola",
        "math-tautochrone",
        "math-honeycomb",
        "math-caustic",
        "math-pi",
        "math-mobius",
        "math-klein",
        "math-ising",
        "space-black-hole",
        "space-solar",
        "space-rosette",
        "space-alignment",
        "space-myth"};
};

}  // namespace vorlinth_domain

namespace vorlinth_domain::json {

// Written as its id; read from any JSON value: a string by its id, anything
// else as "deck". Reading never fails on well-formed JSON.
template <>
struct Codec<vorlinth_desktop_prefs::workspace::SceneKind> {
    static Result<void> read(Cursor& c, vorlinth_desktop_prefs::workspace::SceneKind& out);
    static void write(Writer& w, vorlinth_desktop_prefs::workspace::SceneKind value);
};

}  // namespace vorlinth_domain::json
