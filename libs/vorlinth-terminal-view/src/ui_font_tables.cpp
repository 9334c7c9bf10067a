#include "ui_font_tables.hpp"

#include <array>

namespace vorlinth_terminal_view {

namespace detail {
// JetBrains Mono Regular from Debian's fonts-jetbrains-mono, compiled in by
// the build (embedded_jetbrains_mono.cpp).
extern const std::span<const std::uint8_t> jetbrains_mono_regular;
}  // namespace detail

namespace {

using namespace std::string_view_literals;

constexpr std::array ko_regular{
    "malgun.ttf"sv,
    "NanumGothic.ttf"sv,
    "gulim.ttc"sv,
    "/System/Library/Fonts/AppleSDGothicNeo.ttc"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"sv,
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc"sv,
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJKkr-Regular.otf"sv,
    "/usr/share/fonts/truetype/noto/NotoSansKR-Regular.ttf"sv,
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"sv,
    "/usr/share/fonts/nanum/NanumGothic.ttf"sv,
};
constexpr std::array ko_bold{
    "malgunbd.ttf"sv,
    "NanumGothicBold.ttf"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"sv,
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc"sv,
    "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Bold.ttc"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJKkr-Bold.otf"sv,
    "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"sv,
};
constexpr std::array ja_regular{
    "YuGothM.ttc"sv,
    "YuGothR.ttc"sv,
    "meiryo.ttc"sv,
    "msgothic.ttc"sv,
    "/System/Library/Fonts/ヒラギノ角ゴシック W3.ttc"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"sv,
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc"sv,
};
constexpr std::array ja_bold{
    "YuGothB.ttc"sv,
    "meiryob.ttc"sv,
    "/System/Library/Fonts/ヒラギノ角ゴシック W6.ttc"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"sv,
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc"sv,
};
constexpr std::array zh_cn_regular{
    "msyh.ttc"sv,
    "Deng.ttf"sv,
    "simsun.ttc"sv,
    "/System/Library/Fonts/PingFang.ttc"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"sv,
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc"sv,
};
constexpr std::array zh_cn_bold{
    "msyhbd.ttc"sv,
    "Dengb.ttf"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"sv,
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc"sv,
};
// The Windows and macOS fonts, then Noto CJK as for the other languages:
// without it a Linux system would find no Traditional Chinese font at all,
// and the Korean fonts would draw Traditional Chinese text.
constexpr std::array zh_tw_regular{
    "msjh.ttc"sv,
    "mingliub.ttc"sv,
    "/System/Library/Fonts/PingFang.ttc"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"sv,
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc"sv,
};
constexpr std::array zh_tw_bold{
    "msjhbd.ttc"sv,
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"sv,
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc"sv,
};

constexpr std::array ui_regular{
    "segoeui.ttf"sv,
    "/System/Library/Fonts/SFNS.ttf"sv,
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"sv,
    "/usr/share/fonts/noto/NotoSans-Regular.ttf"sv,
    "/usr/share/fonts/google-noto/NotoSans-Regular.ttf"sv,
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"sv,
};
constexpr std::array ui_bold{
    "segoeuib.ttf"sv,
    "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"sv,
    "/usr/share/fonts/noto/NotoSans-Bold.ttf"sv,
    "/usr/share/fonts/google-noto/NotoSans-Bold.ttf"sv,
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"sv,
};
constexpr std::array mono{
    "CascadiaMono.ttf"sv,
    "consola.ttf"sv,
    "/System/Library/Fonts/SFNSMono.ttf"sv,
    "/System/Library/Fonts/Menlo.ttc"sv,
    "/usr/share/fonts/truetype/cascadia-code/CascadiaMono.ttf"sv,
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"sv,
};
constexpr std::array symbols{
    "seguisym.ttf"sv,
    "/System/Library/Fonts/Apple Symbols.ttf"sv,
    "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf"sv,
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"sv,
};

const CjkFontTable ko{"ko", ko_regular, ko_bold, 0, CjkRegion::Korean};
const CjkFontTable ja{"ja", ja_regular, ja_bold, 0.22f, CjkRegion::Japanese};
const CjkFontTable zh_cn{"zh-cn", zh_cn_regular, zh_cn_bold, 0, CjkRegion::SimplifiedChinese};
const CjkFontTable zh_tw{"zh-tw", zh_tw_regular, zh_tw_bold, 0, CjkRegion::TraditionalChinese};

// The interface font the program is drawn in is not packaged for Debian.
// It is Inter's Latin with Source Han Sans KR's Hangul, weight for weight:
// Debian's Inter stands in for the first, and Noto Sans CJK KR (the same
// Hangul) joins it through the Korean fonts that follow it in every family.
const BuiltinFont regular{"Pretendard-Regular", {}, "/usr/share/fonts/opentype/inter/Inter-Regular.otf"};
const BuiltinFont semibold{"Pretendard-SemiBold", {}, "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf"};
const BuiltinFont medium{"Pretendard-Medium", {}, "/usr/share/fonts/opentype/inter/Inter-Medium.otf"};

}  // namespace

const CjkFontTable* cjk_table(CjkVariant variant) {
    switch (variant) {
        case CjkVariant::None:
            return nullptr;
        case CjkVariant::Japanese:
            return &ja;
        case CjkVariant::SimplifiedChinese:
            return &zh_cn;
        case CjkVariant::TraditionalChinese:
            return &zh_tw;
    }
    return nullptr;
}

const CjkFontTable& korean_table() {
    return ko;
}

CandidateList system_ui_regular_fonts() {
    return ui_regular;
}
CandidateList system_ui_bold_fonts() {
    return ui_bold;
}
CandidateList monospace_fonts() {
    return mono;
}
CandidateList symbol_fonts() {
    return symbols;
}

const BuiltinFont& builtin_ui_regular() {
    return regular;
}
const BuiltinFont& builtin_ui_semibold() {
    return semibold;
}
const BuiltinFont& builtin_ui_medium() {
    return medium;
}
const BuiltinFont& builtin_monospace() {
    // Made on first use: the bytes live in another file's static data.
    static const BuiltinFont jetbrains{"JetBrainsMono-Regular", detail::jetbrains_mono_regular, {}};
    return jetbrains;
}

}  // namespace vorlinth_terminal_view
