#include "kestrune_ui_kit/account_views/kit_texts.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace kestrune_ui_kit {
namespace {

struct KitLanguage {
    std::string_view code;
    KitTexts texts;
    std::string_view not_signed_in;
};

// Korean first: every code the kit does not know falls back to it.
// clang-format off
constexpr std::array<KitLanguage, 25> kit_languages{{
    {"ko", {"설치됨", "새 버전 있음",
            "선택한 테마 파일이 없거나 손상되었습니다. 다시 가져오세요. 현재는 시스템 테마로 표시합니다.",
            "이 기기에서는 로그아웃했습니다. 서버의 토큰 폐기는 실패해 만료 전까지 유효할 수 있습니다."},
     "로그인하지 않음"},
    {"en", {"Installed", "New version available",
            "The selected theme is missing or damaged. Get it again; the system theme is displayed temporarily.",
            "Signed out locally. Server revocation failed; the server token may remain active until it expires."},
     "Not signed in"},
    {"cs", {"Nainstalováno", "Dostupná nová verze",
            "Vybraný motiv chybí nebo je poškozený. Získejte jej znovu; dočasně se zobrazuje systémový motiv.",
            "Odhlášeno v tomto zařízení. Zrušení na serveru selhalo; token serveru může zůstat platný až do vypršení."},
     "Nepřihlášeno"},
    {"da", {"Installeret", "Ny version tilgængelig",
            "Det valgte tema mangler eller er beskadiget. Hent det igen; systemtemaet vises midlertidigt.",
            "Logget ud lokalt. Tilbagekaldelse på serveren mislykkedes; servertokenet kan være aktivt, indtil det udløber."},
     "Ikke logget ind"},
    {"de", {"Installiert", "Neue Version verfügbar",
            "Das gewählte Design fehlt oder ist beschädigt. Laden Sie es erneut; vorübergehend wird das Systemdesign angezeigt.",
            "Lokal abgemeldet. Der Serverwiderruf ist fehlgeschlagen; das Token kann bis zum Ablauf aktiv bleiben."},
     "Nicht angemeldet"},
    {"el", {"Εγκατεστημένο", "Διαθέσιμη νέα έκδοση",
            "Το επιλεγμένο θέμα λείπει ή είναι κατεστραμμένο. Αποκτήστε το ξανά· προσωρινά εμφανίζεται το θέμα του συστήματος.",
            "Αποσυνδεθήκατε τοπικά. Η ανάκληση στον διακομιστή απέτυχε· το διακριτικό μπορεί να μείνει ενεργό μέχρι να λήξει."},
     "Δεν έχετε συνδεθεί"},
    {"es", {"Instalado", "Nueva versión disponible",
            "El tema seleccionado falta o está dañado. Vuelva a obtenerlo; de momento se muestra el tema del sistema.",
            "Sesión cerrada en este equipo. La revocación en el servidor falló; el token puede seguir activo hasta que caduque."},
     "Sin iniciar sesión"},
    {"fi", {"Asennettu", "Uusi versio saatavilla",
            "Valittu teema puuttuu tai on vioittunut. Hae se uudelleen; järjestelmän teema näytetään toistaiseksi.",
            "Kirjauduttu ulos paikallisesti. Palvelimen mitätöinti epäonnistui; tunnus voi olla voimassa vanhenemiseensa asti."},
     "Ei kirjautuneena"},
    {"fr", {"Installé", "Nouvelle version disponible",
            "Le thème choisi est absent ou endommagé. Récupérez-le à nouveau ; le thème du système est affiché en attendant.",
            "Déconnecté localement. La révocation sur le serveur a échoué ; le jeton peut rester actif jusqu'à son expiration."},
     "Non connecté"},
    {"hu", {"Telepítve", "Új verzió érhető el",
            "A kiválasztott téma hiányzik vagy sérült. Töltse le újra; addig a rendszertéma látható.",
            "Helyileg kijelentkezett. A kiszolgálói visszavonás nem sikerült; a token a lejáratáig érvényes maradhat."},
     "Nincs bejelentkezve"},
    {"id", {"Terpasang", "Versi baru tersedia",
            "Tema yang dipilih hilang atau rusak. Dapatkan lagi; untuk sementara tema sistem yang ditampilkan.",
            "Keluar secara lokal. Pencabutan di server gagal; token server mungkin tetap aktif sampai kedaluwarsa."},
     "Belum masuk"},
    {"it", {"Installato", "Nuova versione disponibile",
            "Il tema scelto manca o è danneggiato. Scaricalo di nuovo; per ora viene mostrato il tema di sistema.",
            "Disconnesso in locale. La revoca sul server non è riuscita; il token può restare attivo fino alla scadenza."},
     "Accesso non effettuato"},
    {"ja", {"インストール済み", "新しいバージョンがあります",
            "選択したテーマが見つからないか破損しています。もう一度入手してください。現在はシステムのテーマで表示しています。",
            "この端末ではログアウトしました。サーバーでのトークン失効に失敗したため、期限まで有効な場合があります。"},
     "未ログイン"},
    {"nb", {"Installert", "Ny versjon tilgjengelig",
            "Det valgte temaet mangler eller er skadet. Hent det på nytt; systemtemaet vises inntil videre.",
            "Logget ut lokalt. Tilbakekalling på serveren mislyktes; servertokenet kan være aktivt til det utløper."},
     "Ikke logget inn"},
    {"nl", {"Geïnstalleerd", "Nieuwe versie beschikbaar",
            "Het gekozen thema ontbreekt of is beschadigd. Haal het opnieuw op; tijdelijk wordt het systeemthema getoond.",
            "Lokaal afgemeld. Intrekken op de server is mislukt; het token kan actief blijven tot het verloopt."},
     "Niet aangemeld"},
    {"pl", {"Zainstalowano", "Dostępna nowa wersja",
            "Wybranego motywu brakuje lub jest uszkodzony. Pobierz go ponownie; tymczasowo wyświetlany jest motyw systemowy.",
            "Wylogowano lokalnie. Unieważnienie na serwerze nie powiodło się; token może pozostać aktywny do wygaśnięcia."},
     "Nie zalogowano"},
    {"pt", {"Instalado", "Nova versão disponível",
            "O tema escolhido está em falta ou danificado. Obtenha-o novamente; o tema do sistema é mostrado por agora.",
            "Sessão terminada localmente. A revogação no servidor falhou; o token pode continuar ativo até expirar."},
     "Não conectado"},
    {"ro", {"Instalat", "Versiune nouă disponibilă",
            "Tema aleasă lipsește sau este deteriorată. Obțineți-o din nou; temporar se afișează tema sistemului.",
            "Deconectat local. Revocarea pe server a eșuat; tokenul poate rămâne activ până la expirare."},
     "Neautentificat"},
    {"ru", {"Установлено", "Доступна новая версия",
            "Выбранная тема отсутствует или повреждена. Получите её снова; пока показывается системная тема.",
            "Выход выполнен на этом устройстве. Отзыв на сервере не удался; токен может действовать до истечения срока."},
     "Вход не выполнен"},
    {"sv", {"Installerat", "Ny version tillgänglig",
            "Det valda temat saknas eller är skadat. Hämta det igen; systemtemat visas tills vidare.",
            "Utloggad lokalt. Återkallelsen på servern misslyckades; servertoken kan vara aktiv tills den går ut."},
     "Inte inloggad"},
    {"tr", {"Yüklü", "Yeni sürüm mevcut",
            "Seçilen tema eksik ya da bozuk. Yeniden edinin; şimdilik sistem teması gösteriliyor.",
            "Bu cihazda oturum kapatıldı. Sunucuda iptal başarısız oldu; belirteç süresi dolana kadar etkin kalabilir."},
     "Oturum açılmadı"},
    {"uk", {"Встановлено", "Доступна нова версія",
            "Вибрана тема відсутня або пошкоджена. Отримайте її знову; поки що показано системну тему.",
            "Вихід виконано на цьому пристрої. Відкликання на сервері не вдалося; токен може діяти до завершення строку."},
     "Вхід не виконано"},
    {"vi", {"Đã cài đặt", "Có phiên bản mới",
            "Chủ đề đã chọn bị thiếu hoặc hỏng. Hãy tải lại; tạm thời đang hiển thị chủ đề hệ thống.",
            "Đã đăng xuất trên thiết bị này. Thu hồi trên máy chủ thất bại; mã thông báo có thể còn hiệu lực đến khi hết hạn."},
     "Chưa đăng nhập"},
    {"zh", {"已安装", "有新版本",
            "所选主题缺失或已损坏。请重新获取；暂时显示系统主题。",
            "已在本机退出登录。服务器注销令牌失败，令牌在过期前可能仍然有效。"},
     "未登录"},
    {"zh_hant", {"已安裝", "有新版本",
                 "所選主題遺失或已損毀。請重新取得；暫時顯示系統主題。",
                 "已在本機登出。伺服器撤銷權杖失敗，權杖在到期前可能仍然有效。"},
     "尚未登入"},
}};
// clang-format on

const KitLanguage& kit_language_entry(std::string_view code) {
    std::string normalised(code);
    std::ranges::replace(normalised, '-', '_');
    if (normalised.size() == 7 || normalised.size() == 2) {
        for (const auto& language : kit_languages) {
            if (language.code == normalised) return language;
        }
    }
    return kit_languages.front();
}

}  // namespace

std::string_view kit_language(std::string_view code) {
    return kit_language_entry(code).code;
}

KitTexts settings_text(std::string_view code) {
    return kit_language_entry(code).texts;
}

std::string_view not_signed_in_text(std::string_view code) {
    return kit_language_entry(code).not_signed_in;
}

}  // namespace kestrune_ui_kit
