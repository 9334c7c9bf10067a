// The theme library section's own texts, in the account UI's languages.
#include <array>
#include <utility>

#include "kestrune_ui_kit/account_views/kit_texts.hpp"
#include "kestrune_ui_kit/library/theme_library_section.hpp"

namespace kestrune_ui_kit {
namespace {

// One language's row in the table of removal texts. Rows are found by comparing code for equality,
// so there is no fallback from one variant to another: "zh_hant" needs a row of its own beside
// "zh", and a language without a row gets the table's first one. A new language takes a row here
// and one in theme_applied_languages, since a row in just one of the tables would mix two
// languages in the same section.
struct ThemeRemoveLanguage {
    // Has to be spelled as kit_language returns it, with an underscore: a row written "zh-hant"
    // would not be matched. The view points at a string literal, which lives as long as the
    // program.
    std::string_view code;
    // Filled by position in each row: the name of the action, then the question, then the
    // explanation of what is removed and what stays. Swapping two strings still compiles, so the
    // order has to be checked by eye.
    ThemeRemoveTexts texts;
};

// clang-format off
constexpr std::array<ThemeRemoveLanguage, 25> theme_remove_languages{{
    {"ko", {"가져온 테마 제거", "가져온 테마를 제거할까요?",
            "이 제품에 가져온 파일만 제거합니다. 적용 중이면 이전 내장 테마로 돌아갑니다. 홈페이지 보관함의 원본은 유지됩니다."}},
    {"en", {"Remove imported theme", "Remove this imported theme?",
            "Only this product's local copy is removed. If applied, the previous built-in theme is restored. Your online library is unchanged."}},
    {"ja", {"インポートしたテーマを削除", "インポートしたテーマを削除しますか？",
            "この製品のローカルコピーのみを削除します。適用中の場合は以前の組み込みテーマに戻ります。オンラインライブラリは変更されません。"}},
    {"zh", {"移除导入的主题", "要移除此导入的主题吗？",
            "仅移除此产品的本地副本。如果正在使用，将恢复之前的内置主题。在线库保持不变。"}},
    {"zh_hant", {"移除匯入的主題", "要移除此匯入的主題嗎？",
                 "僅移除此產品的本機副本。若正在使用，將恢復先前的內建主題。線上資料庫保持不變。"}},
    {"de", {"Importiertes Design entfernen", "Dieses importierte Design entfernen?",
            "Nur die lokale Kopie dieses Produkts wird entfernt. Ist es angewendet, wird das vorherige integrierte Design wiederhergestellt. Ihre Online-Bibliothek bleibt unverändert."}},
    {"es", {"Quitar tema importado", "¿Quitar este tema importado?",
            "Solo se quita la copia local de este producto. Si está aplicado, se restaura el tema integrado anterior. Tu biblioteca en línea no cambia."}},
    {"fr", {"Supprimer le thème importé", "Supprimer ce thème importé ?",
            "Seule la copie locale de ce produit est supprimée. S'il est appliqué, le thème intégré précédent est rétabli. Votre bibliothèque en ligne reste inchangée."}},
    {"it", {"Rimuovi tema importato", "Rimuovere questo tema importato?",
            "Viene rimossa solo la copia locale di questo prodotto. Se è applicato, viene ripristinato il tema integrato precedente. La tua libreria online non cambia."}},
    {"pt", {"Remover tema importado", "Remover este tema importado?",
            "Somente a cópia local deste produto é removida. Se estiver aplicado, o tema integrado anterior é restaurado. Sua biblioteca online não muda."}},
    {"ru", {"Удалить импортированную тему", "Удалить эту импортированную тему?",
            "Удаляется только локальная копия этого продукта. Если тема применена, восстанавливается предыдущая встроенная тема. Ваша онлайн-библиотека не изменится."}},
    {"nl", {"Geïmporteerd thema verwijderen", "Dit geïmporteerde thema verwijderen?",
            "Alleen de lokale kopie van dit product wordt verwijderd. Als het is toegepast, wordt het vorige ingebouwde thema hersteld. Je online bibliotheek blijft ongewijzigd."}},
    {"pl", {"Usuń zaimportowany motyw", "Usunąć ten zaimportowany motyw?",
            "Usuwana jest tylko lokalna kopia tego produktu. Jeśli motyw jest zastosowany, zostanie przywrócony poprzedni motyw wbudowany. Twoja biblioteka online pozostaje bez zmian."}},
    {"uk", {"Видалити імпортовану тему", "Видалити цю імпортовану тему?",
            "Видаляється лише локальна копія цього продукту. Якщо тему застосовано, буде відновлено попередню вбудовану тему. Ваша онлайн-бібліотека не зміниться."}},
    {"tr", {"İçe aktarılan temayı kaldır", "Bu içe aktarılan tema kaldırılsın mı?",
            "Yalnızca bu ürünün yerel kopyası kaldırılır. Uygulanıyorsa önceki yerleşik temaya dönülür. Çevrimiçi kitaplığınız değişmez."}},
    {"cs", {"Odebrat importovaný motiv", "Odebrat tento importovaný motiv?",
            "Odebere se jen místní kopie tohoto produktu. Pokud je použit, obnoví se předchozí vestavěný motiv. Vaše online knihovna zůstane beze změny."}},
    {"sv", {"Ta bort importerat tema", "Ta bort det här importerade temat?",
            "Endast den här produktens lokala kopia tas bort. Om temat används återställs det tidigare inbyggda temat. Ditt onlinebibliotek påverkas inte."}},
    {"da", {"Fjern importeret tema", "Vil du fjerne dette importerede tema?",
            "Kun dette produkts lokale kopi fjernes. Hvis temaet er anvendt, gendannes det tidligere indbyggede tema. Dit onlinebibliotek forbliver uændret."}},
    {"nb", {"Fjern importert tema", "Vil du fjerne dette importerte temaet?",
            "Bare den lokale kopien i dette produktet fjernes. Hvis temaet er i bruk, gjenopprettes det forrige innebygde temaet. Nettbiblioteket ditt endres ikke."}},
    {"fi", {"Poista tuotu teema", "Poistetaanko tämä tuotu teema?",
            "Vain tämän tuotteen paikallinen kopio poistetaan. Jos teema on käytössä, aiempi sisäänrakennettu teema palautetaan. Verkkokirjastosi ei muutu."}},
    {"hu", {"Importált téma eltávolítása", "Eltávolítja ezt az importált témát?",
            "Csak a termék helyi másolata törlődik. Ha alkalmazva van, az előző beépített téma áll vissza. Az online könyvtára nem változik."}},
    {"ro", {"Elimină tema importată", "Elimini această temă importată?",
            "Se elimină doar copia locală a acestui produs. Dacă este aplicată, se revine la tema integrată anterioară. Biblioteca ta online rămâne neschimbată."}},
    {"el", {"Κατάργηση εισαγόμενου θέματος", "Να καταργηθεί αυτό το εισαγόμενο θέμα;",
            "Καταργείται μόνο το τοπικό αντίγραφο αυτού του προϊόντος. Αν είναι εφαρμοσμένο, επανέρχεται το προηγούμενο ενσωματωμένο θέμα. Η διαδικτυακή βιβλιοθήκη σας δεν αλλάζει."}},
    {"vi", {"Gỡ chủ đề đã nhập", "Gỡ chủ đề đã nhập này?",
            "Chỉ bản sao cục bộ của sản phẩm này bị gỡ. Nếu đang áp dụng, chủ đề tích hợp trước đó sẽ được khôi phục. Thư viện trực tuyến của bạn không thay đổi."}},
    {"id", {"Hapus tema yang diimpor", "Hapus tema yang diimpor ini?",
            "Hanya salinan lokal produk ini yang dihapus. Jika sedang diterapkan, tema bawaan sebelumnya dipulihkan. Pustaka online Anda tidak berubah."}},
}};

// The short label for a theme in use, under the same 25 codes as the removal texts but in another
// order, so an index into one table means nothing in the other. Korean has to stay first because
// theme_applied_text falls back on front(); the order of the other rows has no effect on the
// result. The array size is written out: an extra row without raising it fails to compile, while
// raising it without adding a row leaves an entry with empty strings at the end.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> theme_applied_languages{{
    {"ko", "적용 중"}, {"en", "Applied"}, {"cs", "Používá se"}, {"da", "Anvendt"}, {"de", "Angewendet"},
    {"el", "Εφαρμοσμένο"}, {"es", "Aplicado"}, {"fi", "Käytössä"}, {"fr", "Appliqué"}, {"hu", "Alkalmazva"},
    {"id", "Sedang diterapkan"}, {"it", "Applicato"}, {"ja", "適用中"}, {"nb", "I bruk"}, {"nl", "Toegepast"},
    {"pl", "Zastosowano"}, {"pt", "Aplicado"}, {"ro", "Aplicată"}, {"ru", "Применено"}, {"sv", "Använt"},
    {"tr", "Uygulandı"}, {"uk", "Застосовано"}, {"vi", "Đang áp dụng"}, {"zh", "使用中"}, {"zh_hant", "使用中"},
}};
// clang-format on

}  // namespace

// Gives the three removal texts for a language by normalising the code and then searching the
// table from the top. The result is never missing, since an unmatched code ends at the first row.
// For example "zh-hant" becomes "zh_hant", passes over the "zh" row because the strings differ,
// and stops at the next one.
ThemeRemoveTexts theme_remove_text(std::string_view language) {
    // The kit's rule: "-" read as "_", a code of its list or Korean.
    const std::string_view code = kit_language(language);
    // A linear search is enough for 25 short codes and leaves the rows free to stand in any order
    // after the first.
    for (const auto& entry : theme_remove_languages)
        if (entry.code == code) return entry.texts;
    // Reached when kit_language accepts a code that has no row here. The first row is Korean, the
    // same language kit_language falls back on, so both fallbacks agree as long as that row stays
    // in front.
    return theme_remove_languages.front().texts;
}

// Works like theme_remove_text on the table of labels. The returned view refers to a string
// literal, so callers may keep it without copying.
std::string_view theme_applied_text(std::string_view language) {
    // Both lookups go through the same normalisation, so one language setting gives the label and
    // the removal texts in the same language.
    const std::string_view code = kit_language(language);
    // The codes are unique, so the first match is the only one. "zh" and "zh_hant" share the same
    // label but still need separate rows, because a code is compared whole.
    for (const auto& [known, text] : theme_applied_languages)
        if (known == code) return text;
    // Korean again, which keeps this fallback in step with the one for the removal texts.
    return theme_applied_languages.front().second;
}

}  // namespace kestrune_ui_kit
