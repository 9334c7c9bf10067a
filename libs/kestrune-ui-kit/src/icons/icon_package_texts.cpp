/*
 * Looks up the translated texts of the icon package settings and fills their placeholders. A
 * caller's language code is first reduced to a row key, and that key is then searched for in a
 * constant table of 25 rows. Both public lookups share these two steps, so they agree on the
 * language for the same code, and English answers whatever the table does not know. The filling
 * step stands apart: it takes a pattern, such as a text from the table, and puts the arguments in
 * place of each "{}" from left to right. Nothing here changes shared state.
 */
#include <array>
#include <utility>

#include "kestrune_ui_kit/icons/icon_package_section.hpp"

namespace kestrune_ui_kit {
namespace {

using IconPackageTextRow = std::pair<std::string_view, IconPackageTexts>;

// clang-format off
constexpr std::array<IconPackageTextRow, 25> icon_package_text_rows{{
    {"ko", {{"아이콘 패키지", "견본", "사용자 아이콘 패키지", "JSON 아이콘 패키지 파일을 불러와 목록 끝에 더합니다.",
             "파일에서 불러오기…", "불러오는 중…", "{} 을 확인하는 중입니다.", "{} 을 불러오지 못했습니다: {}",
             "{} — 아이콘 패키지 목록 끝에 더했습니다.", "아이콘 패키지를 불러왔습니다: {}", "아이콘 패키지 (JSON)"}}},
    {"en", {{"Icon package", "Sample", "Custom icon package", "Load a JSON icon package file and add it to the end of the list.",
             "Load from file…", "Loading…", "Checking {}.", "Couldn't load {}: {}",
             "{} — added to the end of the icon package list.", "Icon package loaded: {}", "Icon package (JSON)"}}},
    {"ja", {{"アイコンパッケージ", "見本", "カスタムアイコンパッケージ", "JSON アイコンパッケージファイルを読み込み、一覧の末尾に追加します。",
             "ファイルから読み込む…", "読み込み中…", "{} を確認しています。", "{} を読み込めませんでした: {}",
             "{} — アイコンパッケージ一覧の末尾に追加しました。", "アイコンパッケージを読み込みました: {}", "アイコンパッケージ (JSON)"}}},
    {"zh", {{"图标包", "示例", "自定义图标包", "加载 JSON 图标包文件并添加到列表末尾。",
             "从文件加载…", "正在加载…", "正在检查 {}。", "无法加载 {}：{}",
             "{} — 已添加到图标包列表末尾。", "已加载图标包：{}", "图标包 (JSON)"}}},
    {"zh-hant", {{"圖示套件", "範例", "自訂圖示套件", "載入 JSON 圖示套件檔案並加到清單末端。",
                  "從檔案載入…", "正在載入…", "正在檢查 {}。", "無法載入 {}：{}",
                  "{} — 已加到圖示套件清單末端。", "已載入圖示套件：{}", "圖示套件 (JSON)"}}},
    {"de", {{"Symbolpaket", "Beispiel", "Eigenes Symbolpaket", "Eine JSON-Symbolpaketdatei laden und ans Ende der Liste setzen.",
             "Aus Datei laden…", "Wird geladen…", "{} wird geprüft.", "{} konnte nicht geladen werden: {}",
             "{} — ans Ende der Symbolpaketliste gesetzt.", "Symbolpaket geladen: {}", "Symbolpaket (JSON)"}}},
    {"es", {{"Paquete de iconos", "Muestra", "Paquete de iconos personalizado", "Carga un archivo de paquete de iconos JSON y lo añade al final de la lista.",
             "Cargar desde archivo…", "Cargando…", "Comprobando {}.", "No se pudo cargar {}: {}",
             "{} — añadido al final de la lista de paquetes de iconos.", "Paquete de iconos cargado: {}", "Paquete de iconos (JSON)"}}},
    {"fr", {{"Pack d'icônes", "Aperçu", "Pack d'icônes personnalisé", "Charge un fichier de pack d'icônes JSON et l'ajoute à la fin de la liste.",
             "Charger depuis un fichier…", "Chargement…", "Vérification de {}.", "Impossible de charger {} : {}",
             "{} — ajouté à la fin de la liste des packs d'icônes.", "Pack d'icônes chargé : {}", "Pack d'icônes (JSON)"}}},
    {"it", {{"Pacchetto di icone", "Anteprima", "Pacchetto di icone personalizzato", "Carica un file di pacchetto di icone JSON e lo aggiunge in fondo all'elenco.",
             "Carica da file…", "Caricamento…", "Verifica di {}.", "Impossibile caricare {}: {}",
             "{} — aggiunto in fondo all'elenco dei pacchetti di icone.", "Pacchetto di icone caricato: {}", "Pacchetto di icone (JSON)"}}},
    {"pt", {{"Pacote de ícones", "Amostra", "Pacote de ícones personalizado", "Carrega um arquivo de pacote de ícones JSON e o adiciona ao fim da lista.",
             "Carregar de arquivo…", "Carregando…", "Verificando {}.", "Não foi possível carregar {}: {}",
             "{} — adicionado ao fim da lista de pacotes de ícones.", "Pacote de ícones carregado: {}", "Pacote de ícones (JSON)"}}},
    {"ru", {{"Набор значков", "Образец", "Свой набор значков", "Загрузить файл набора значков JSON и добавить его в конец списка.",
             "Загрузить из файла…", "Загрузка…", "Проверка {}.", "Не удалось загрузить {}: {}",
             "{} — добавлен в конец списка наборов значков.", "Набор значков загружен: {}", "Набор значков (JSON)"}}},
    {"nl", {{"Pictogrampakket", "Voorbeeld", "Eigen pictogrampakket", "Laad een JSON-pictogrampakketbestand en voeg het achteraan de lijst toe.",
             "Laden uit bestand…", "Laden…", "{} wordt gecontroleerd.", "Kan {} niet laden: {}",
             "{} — achteraan de lijst met pictogrampakketten toegevoegd.", "Pictogrampakket geladen: {}", "Pictogrampakket (JSON)"}}},
    {"pl", {{"Pakiet ikon", "Próbka", "Własny pakiet ikon", "Wczytaj plik pakietu ikon JSON i dodaj go na końcu listy.",
             "Wczytaj z pliku…", "Wczytywanie…", "Sprawdzanie {}.", "Nie udało się wczytać {}: {}",
             "{} — dodano na końcu listy pakietów ikon.", "Wczytano pakiet ikon: {}", "Pakiet ikon (JSON)"}}},
    {"uk", {{"Набір значків", "Зразок", "Власний набір значків", "Завантажити файл набору значків JSON і додати його в кінець списку.",
             "Завантажити з файлу…", "Завантаження…", "Перевірка {}.", "Не вдалося завантажити {}: {}",
             "{} — додано в кінець списку наборів значків.", "Набір значків завантажено: {}", "Набір значків (JSON)"}}},
    {"tr", {{"Simge paketi", "Örnek", "Özel simge paketi", "Bir JSON simge paketi dosyası yükleyip listenin sonuna ekler.",
             "Dosyadan yükle…", "Yükleniyor…", "{} denetleniyor.", "{} yüklenemedi: {}",
             "{} — simge paketi listesinin sonuna eklendi.", "Simge paketi yüklendi: {}", "Simge paketi (JSON)"}}},
    {"cs", {{"Balíček ikon", "Ukázka", "Vlastní balíček ikon", "Načte soubor balíčku ikon JSON a přidá jej na konec seznamu.",
             "Načíst ze souboru…", "Načítání…", "Kontroluje se {}.", "{} nelze načíst: {}",
             "{} — přidáno na konec seznamu balíčků ikon.", "Balíček ikon načten: {}", "Balíček ikon (JSON)"}}},
    {"sv", {{"Ikonpaket", "Exempel", "Eget ikonpaket", "Läs in en JSON-ikonpaketfil och lägg den sist i listan.",
             "Läs in från fil…", "Läser in…", "Kontrollerar {}.", "Kunde inte läsa in {}: {}",
             "{} — lagt sist i listan över ikonpaket.", "Ikonpaket inläst: {}", "Ikonpaket (JSON)"}}},
    {"da", {{"Ikonpakke", "Eksempel", "Egen ikonpakke", "Indlæs en JSON-ikonpakkefil, og føj den til sidst på listen.",
             "Indlæs fra fil…", "Indlæser…", "Kontrollerer {}.", "Kunne ikke indlæse {}: {}",
             "{} — føjet til sidst på listen over ikonpakker.", "Ikonpakke indlæst: {}", "Ikonpakke (JSON)"}}},
    {"nb", {{"Ikonpakke", "Eksempel", "Egen ikonpakke", "Last inn en JSON-ikonpakkefil og legg den til sist i listen.",
             "Last inn fra fil…", "Laster inn…", "Kontrollerer {}.", "Kunne ikke laste inn {}: {}",
             "{} — lagt til sist i listen over ikonpakker.", "Ikonpakke lastet inn: {}", "Ikonpakke (JSON)"}}},
    {"fi", {{"Kuvakepaketti", "Näyte", "Oma kuvakepaketti", "Lataa JSON-kuvakepakettitiedosto ja lisää se luettelon loppuun.",
             "Lataa tiedostosta…", "Ladataan…", "Tarkistetaan {}.", "Kohdetta {} ei voitu ladata: {}",
             "{} — lisätty kuvakepakettien luettelon loppuun.", "Kuvakepaketti ladattu: {}", "Kuvakepaketti (JSON)"}}},
    {"hu", {{"Ikoncsomag", "Minta", "Egyéni ikoncsomag", "JSON ikoncsomagfájl betöltése és hozzáadása a lista végéhez.",
             "Betöltés fájlból…", "Betöltés…", "{} ellenőrzése.", "{} betöltése nem sikerült: {}",
             "{} — hozzáadva az ikoncsomagok listájának végéhez.", "Ikoncsomag betöltve: {}", "Ikoncsomag (JSON)"}}},
    {"ro", {{"Pachet de pictograme", "Mostră", "Pachet de pictograme personalizat", "Încarcă un fișier de pachet de pictograme JSON și îl adaugă la sfârșitul listei.",
             "Încarcă din fișier…", "Se încarcă…", "Se verifică {}.", "Nu s-a putut încărca {}: {}",
             "{} — adăugat la sfârșitul listei de pachete de pictograme.", "Pachet de pictograme încărcat: {}", "Pachet de pictograme (JSON)"}}},
    {"el", {{"Πακέτο εικονιδίων", "Δείγμα", "Προσαρμοσμένο πακέτο εικονιδίων", "Φορτώνει ένα αρχείο πακέτου εικονιδίων JSON και το προσθέτει στο τέλος της λίστας.",
             "Φόρτωση από αρχείο…", "Φόρτωση…", "Έλεγχος του {}.", "Δεν ήταν δυνατή η φόρτωση του {}: {}",
             "{} — προστέθηκε στο τέλος της λίστας πακέτων εικονιδίων.", "Φορτώθηκε πακέτο εικονιδίων: {}", "Πακέτο εικονιδίων (JSON)"}}},
    {"vi", {{"Gói biểu tượng", "Mẫu", "Gói biểu tượng tùy chỉnh", "Tải tệp gói biểu tượng JSON và thêm vào cuối danh sách.",
             "Tải từ tệp…", "Đang tải…", "Đang kiểm tra {}.", "Không thể tải {}: {}",
             "{} — đã thêm vào cuối danh sách gói biểu tượng.", "Đã tải gói biểu tượng: {}", "Gói biểu tượng (JSON)"}}},
    {"id", {{"Paket ikon", "Contoh", "Paket ikon kustom", "Muat berkas paket ikon JSON dan tambahkan ke akhir daftar.",
             "Muat dari berkas…", "Memuat…", "Memeriksa {}.", "Tidak dapat memuat {}: {}",
             "{} — ditambahkan ke akhir daftar paket ikon.", "Paket ikon dimuat: {}", "Paket ikon (JSON)"}}},
}};
// clang-format on

const IconPackageTexts& icon_package_text_row(std::string_view key) {
    // A plain scan from the top, comparing the whole key with its case. "de" finds the German row,
    // while "DE" matches no row and falls through to the return below the loop.
    for (const auto& [code, texts] : icon_package_text_rows) {
        // The returned reference points into the constant table, not at a temporary, so callers
        // may hold it or take views from it for as long as the program runs.
        if (code == key) return texts;
    }
    // Row 1 is English, and this index is the one thing that makes it the fallback. A row inserted
    // above "en", or a new sort order, would silently change the language shown for unknown codes,
    // so keep English second or change the index along with it.
    return icon_package_text_rows[1].second;
}

// Only the listed spellings of the Chinese variants count; any other code
// that is not two letters gets English.
std::string_view icon_package_text_key(std::string_view code) {
    // Two-letter codes pass through unchecked, whether or not the table has a row for them. An
    // unlisted one such as "xx" is returned as it is, fails the scan in icon_package_text_row and
    // ends at English there. The result views the caller's own characters, so it must not outlive
    // them; both callers use it at once for the lookup.
    if (code.size() == 2) return code;
    // The spellings are compared exactly, with no folding of case or of "-" and "_". The key
    // returned for them has to stay identical to the "zh-hant" key in the table, or Traditional
    // Chinese would drop to the English fallback.
    if (code == "zh-tw" || code == "zh-TW" || code == "zh_hant" || code == "zh-Hant" || code == "zh-hant")
        return "zh-hant";
    // Simplified Chinese has the two-letter key "zh", so a bare "zh" has already returned above
    // and just the longer spellings need mapping here.
    if (code == "zh-cn" || code == "zh-CN" || code == "zh_hans" || code == "zh-Hans") return "zh";
    // Regional codes are not cut down to their language: "pt-BR" has five characters, matches none
    // of the spellings above and so gives English, not the "pt" row. An empty code ends here too.
    return "en";
}

}  // namespace

// Returns the whole set by value, so the caller gets its own IconPackageTexts and cannot reach the
// table through it. No code makes this fail, since the key step and the row step each have an
// English fallback.
IconPackageTexts icon_package_text(std::string_view code) {
    return icon_package_text_row(icon_package_text_key(code));
}

// Gives the two headings of the section without copying the full set of texts. For "en" the pair
// is "Icon package" and "Custom icon package".
std::pair<std::string_view, std::string_view> icon_package_search_labels(std::string_view code) {
    // Bound as a reference on purpose: the views returned below then refer to the table's texts
    // and stay valid after this function has returned.
    const IconPackageTexts& texts = icon_package_text_row(icon_package_text_key(code));
    // The positions follow the order of the strings in each row: 0 is the section title and 2 the
    // title of the custom package. Reordering the columns of the table means changing these
    // indexes as well.
    return {texts.text[0], texts.text[2]};
}

// Arguments are matched by position alone, so a translation has to keep the order of the values.
// With "Couldn't load {}: {}" and the arguments "a.json" and "bad", the first pair of braces is at
// 14 and the second at 18, and the result is "Couldn't load a.json: bad".
std::string fill_brace_placeholders(std::string_view pattern, std::span<const std::string_view> arguments) {
    std::string out;
    // Counts the arguments already used, while `at` marks the first character of the pattern not
    // yet copied.
    std::size_t next = 0;
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t brace = pattern.find("{}", at);
        // Stops when either side runs out. Spare placeholders then stay in the output as a literal
        // "{}", and spare arguments are ignored; neither case is an error.
        if (brace == std::string_view::npos || next == arguments.size()) break;
        out.append(pattern.substr(at, brace - at));
        // The argument goes straight to the output and is never searched, so a file name that
        // itself contains "{}" is kept as it is and does not swallow the next argument.
        out.append(arguments[next++]);
        // Steps over the two characters of "{}". As the match lies inside the pattern, `at` can
        // reach its size but not pass it.
        at = brace + 2;
    }
    // Copies what follows the last filled placeholder, or the whole pattern if nothing was filled.
    // substr throws for a start beyond the end, which the std::min rules out; a start equal to the
    // size gives an empty tail.
    out.append(pattern.substr(std::min(at, pattern.size())));
    return out;
}

}  // namespace kestrune_ui_kit
