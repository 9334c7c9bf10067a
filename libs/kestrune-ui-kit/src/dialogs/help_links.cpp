/*
 * Supplies the localised texts of the help links and decides what each link does. A link kind,
 * product and language resolve either to an address, which is opened in the browser, or to a note
 * for the user when the product has no guide. Texts and feedback pages choose their language
 * separately, so a user can see link texts in a language for which the feedback page falls back to
 * English.
 */
#include <algorithm>
#include <array>

#include "kestrune_ui_kit/dialogs/help.hpp"
#include "kestrune_ui_kit/system/browser.hpp"
#include "vorlinth_domain/maker_services.hpp"

namespace kestrune_ui_kit {

std::string maker_homepage() {
    return vorlinth_domain::maker_site();
}

namespace {

// Pairs a language code with its texts. Codes are compared exactly, so they must be spelled as
// callers pass them, in lower case as in "zh-hant".
struct LinkTextsRow {
    std::string_view code;
    HelpLinkTexts texts;
};

// clang-format off
constexpr std::array<LinkTextsRow, 25> kLinkTexts{{
    {"ko", {"홈페이지 열기", "사용 설명서", "사용 설명서를 준비 중입니다. 웹에 공개되면 이용할 수 있습니다.", "버그 신고 · 개선 제안"}},
    {"en", {"Open homepage", "User guide", "The user guide is being prepared. It will be available after it is published on the website.", "Report a bug · Suggest an improvement"}},
    {"ja", {"ホームページを開く", "ユーザーガイド", "ユーザーガイドは準備中です。ウェブサイトで公開され次第ご利用いただけます。", "バグ報告 · 改善提案"}},
    {"zh", {"打开主页", "使用指南", "使用指南正在准备中，将在网站发布后提供。", "报告错误 · 提出改进建议"}},
    {"zh-hant", {"開啟首頁", "使用指南", "使用指南準備中，將於網站發布後提供。", "回報錯誤 · 提出改進建議"}},
    {"de", {"Startseite öffnen", "Benutzerhandbuch", "Das Benutzerhandbuch wird vorbereitet. Es ist verfügbar, sobald es auf der Website veröffentlicht ist.", "Fehler melden · Verbesserung vorschlagen"}},
    {"es", {"Abrir página de inicio", "Guía del usuario", "La guía del usuario está en preparación. Estará disponible cuando se publique en el sitio web.", "Informar de un error · Sugerir una mejora"}},
    {"fr", {"Ouvrir la page d'accueil", "Guide de l'utilisateur", "Le guide de l'utilisateur est en préparation. Il sera disponible après sa publication sur le site web.", "Signaler un bug · Suggérer une amélioration"}},
    {"it", {"Apri la home page", "Guida utente", "La guida utente è in preparazione. Sarà disponibile dopo la pubblicazione sul sito web.", "Segnala un bug · Suggerisci un miglioramento"}},
    {"pt", {"Abrir página inicial", "Guia do usuário", "O guia do usuário está sendo preparado. Ele estará disponível após ser publicado no site.", "Relatar um bug · Sugerir uma melhoria"}},
    {"ru", {"Открыть домашнюю страницу", "Руководство пользователя", "Руководство пользователя готовится. Оно станет доступно после публикации на сайте.", "Сообщить об ошибке · Предложить улучшение"}},
    {"nl", {"Startpagina openen", "Gebruikershandleiding", "De gebruikershandleiding wordt voorbereid. Ze is beschikbaar zodra ze op de website is gepubliceerd.", "Een fout melden · Een verbetering voorstellen"}},
    {"pl", {"Otwórz stronę główną", "Podręcznik użytkownika", "Podręcznik użytkownika jest w przygotowaniu. Będzie dostępny po opublikowaniu na stronie internetowej.", "Zgłoś błąd · Zaproponuj ulepszenie"}},
    {"uk", {"Відкрити домашню сторінку", "Посібник користувача", "Посібник користувача готується. Він стане доступним після публікації на сайті.", "Повідомити про помилку · Запропонувати покращення"}},
    {"tr", {"Ana sayfayı aç", "Kullanım kılavuzu", "Kullanım kılavuzu hazırlanıyor. Web sitesinde yayımlandıktan sonra kullanılabilecek.", "Hata bildir · İyileştirme öner"}},
    {"cs", {"Otevřít domovskou stránku", "Uživatelská příručka", "Uživatelská příručka se připravuje. Bude k dispozici po zveřejnění na webu.", "Nahlásit chybu · Navrhnout vylepšení"}},
    {"sv", {"Öppna startsidan", "Användarhandbok", "Användarhandboken håller på att tas fram. Den blir tillgänglig när den har publicerats på webbplatsen.", "Rapportera ett fel · Föreslå en förbättring"}},
    {"da", {"Åbn startsiden", "Brugervejledning", "Brugervejledningen er under udarbejdelse. Den bliver tilgængelig, når den er offentliggjort på webstedet.", "Rapportér en fejl · Foreslå en forbedring"}},
    {"nb", {"Åpne hjemmesiden", "Brukerveiledning", "Brukerveiledningen er under arbeid. Den blir tilgjengelig når den er publisert på nettstedet.", "Rapporter en feil · Foreslå en forbedring"}},
    {"fi", {"Avaa kotisivu", "Käyttöopas", "Käyttöopasta valmistellaan. Se on saatavilla, kun se on julkaistu verkkosivustolla.", "Ilmoita virheestä · Ehdota parannusta"}},
    {"hu", {"Kezdőlap megnyitása", "Felhasználói útmutató", "A felhasználói útmutató készül. A webhelyen való közzététel után lesz elérhető.", "Hiba bejelentése · Fejlesztés javaslása"}},
    {"ro", {"Deschide pagina principală", "Ghidul utilizatorului", "Ghidul utilizatorului este în pregătire. Va fi disponibil după publicarea pe site.", "Raportează o eroare · Sugerează o îmbunătățire"}},
    {"el", {"Άνοιγμα αρχικής σελίδας", "Οδηγός χρήσης", "Ο οδηγός χρήσης ετοιμάζεται. Θα είναι διαθέσιμος μετά τη δημοσίευσή του στον ιστότοπο.", "Αναφορά σφάλματος · Πρόταση βελτίωσης"}},
    {"vi", {"Mở trang chủ", "Hướng dẫn sử dụng", "Hướng dẫn sử dụng đang được chuẩn bị. Tài liệu sẽ có sau khi được đăng trên trang web.", "Báo lỗi · Đề xuất cải tiến"}},
    {"id", {"Buka beranda", "Panduan pengguna", "Panduan pengguna sedang disiapkan. Panduan akan tersedia setelah diterbitkan di situs web.", "Laporkan bug · Sarankan peningkatan"}},
}};
// clang-format on

struct ProductGuide {
    std::string_view product;
    // Giving this a value is enough to switch the product's guide link from the note to the page.
    std::optional<std::string_view> address;
};

// The maker's products and their user guides; a product without one gets
// the no-guide note.
constexpr std::array<ProductGuide, 1> kProductGuides{{
    {"ssh", std::nullopt},
}};

// Picks the path part that selects the language of the feedback page. Korean has none and uses the
// root of the site; the listed languages use their own code; all others get the English page. So
// "ja" gives "ja", while "ru" gives "en" even though the link texts exist in Russian.
std::string_view feedback_segment(std::string_view language) {
    if (language == "ko") return "";
    constexpr std::array<std::string_view, 8> own{"de", "es", "fr", "it", "pt", "ja", "zh", "zh-hant"};
    // The returned view refers to the literal behind the table entry, not to the caller's
    // `language`, so it stays valid after the call.
    for (const std::string_view code : own)
        if (language == code) return code;
    return "en";
}

}  // namespace

// Looks for an exact code, without trying a shorter one: "de-AT" finds no row and gets English,
// not German.
HelpLinkTexts help_link_texts(std::string_view language) {
    const auto* found = std::find_if(kLinkTexts.begin(), kLinkTexts.end(),
                                     [&](const LinkTextsRow& row) { return row.code == language; });
    // Index 1 is the English row, the fallback for unknown codes. That row has to stay second in
    // the table when others are added or sorted.
    return found != kLinkTexts.end() ? found->texts : kLinkTexts[1].texts;
}

// Joins the homepage, the language segment and the product: "ssh" gives the path
// "/ja/support/ssh/feedback" for Japanese and "/support/ssh/feedback" for Korean. The product goes
// in as written, without escaping, so it has to be fit for a URL path.
std::string feedback_url(std::string_view product, std::string_view language) {
    std::string url = maker_homepage();
    // An empty segment is skipped together with its slash; otherwise the Korean address would
    // contain a double slash.
    if (const std::string_view segment = feedback_segment(language); !segment.empty()) {
        url += '/';
        url += segment;
    }
    url += "/support/";
    url += product;
    url += "/feedback";
    return url;
}

// An unknown product and a listed one without an address both give no value, so the caller treats
// them alike. The address is copied into a string that the caller owns.
std::optional<std::string> product_guide_url(std::string_view product) {
    for (const ProductGuide& guide : kProductGuides)
        if (guide.product == product && guide.address) return std::string(*guide.address);
    return std::nullopt;
}

// Only decides and opens nothing, so the outcome can be examined without starting a browser. A
// string in the result is an address to open; a HelpLinkNote is text to show instead.
std::variant<std::string, HelpLinkNote> help_link_target(HelpLinkKind kind, std::string_view product,
                                                         std::string_view language) {
    switch (kind) {
        case HelpLinkKind::Homepage:
            return maker_homepage();
        case HelpLinkKind::UserGuide:
            if (auto guide = product_guide_url(product)) return *guide;
            // Only the guide link can end in a note. The text follows the language rules of
            // `help_link_texts`, so an unknown language gets the English note.
            return HelpLinkNote{std::string(help_link_texts(language).no_guide)};
        case HelpLinkKind::Feedback:
            // Leaves the switch for the shared return below, which also gives the function a
            // result for a value outside the named kinds.
            break;
    }
    return feedback_url(product, language);
}

// Returns text only when there is something to tell the user: the note for a missing guide. No
// value means that the address was handed to the opener, not that a page appeared.
std::optional<std::string> open_help_link(HelpLinkKind kind, std::string_view product, std::string_view language) {
    auto target = help_link_target(kind, product, language);
    // After this return the variant can hold only the string, so the `std::get` below cannot
    // throw.
    if (auto* note = std::get_if<HelpLinkNote>(&target)) return std::move(note->text);
    // Whether a browser came up is the opener's log's business: the menu
    // has nothing to tell the user about it.
    (void)open_url(std::get<std::string>(target));
    return std::nullopt;
}

}  // namespace kestrune_ui_kit
