/*
 * Holds the kit's account, library and view mode texts for 25 languages and turns an account error
 * code into a kind and a sentence. The text functions find a language's row through one shared
 * lookup, which falls back to the first row, Korean, when nothing matches. Error sentences come
 * from that row, from settings_text or, for a failed account file, from a second table whose
 * sentence has the file's path put in at run time. The tables are constant and nothing is cached,
 * so the calls depend on each other in no order.
 */
#include "kestrune_ui_kit/account_views/account_texts.hpp"

#include <array>
#include <string>
#include <utility>

#include "kestrune_ui_kit/account/account_file.hpp"
#include "kestrune_ui_kit/account_views/kit_texts.hpp"

namespace kestrune_ui_kit::account {
namespace {

// One language's row. The rows are filled by position, not by name, so a new field in any of the
// three text types has to be matched by a new string at the same place in all 25 rows. A string
// left out at the end of a group still compiles and gives an empty text, and two strings swapped
// put the wrong words on a button without any error from the compiler.
struct AccountLanguageTable {
    // Compared as a whole with what kit_language returns, so it has to be spelled exactly that
    // way: lower case with an underscore, as in "zh_hant". A row under another spelling would not
    // be found and its speakers would get Korean.
    std::string_view code;
    // The words of the account row, the sign-in steps and the theme list. Three of them also serve
    // as error sentences in account_error_text: request_expired, sign_in_denied and
    // unable_to_complete. A change to one of these has to read well in both places.
    AccountTexts account;
    // Mostly whole sentences: four of them explain a failure and are picked by account_error_text,
    // and the last one invites a user to sign in to get themes from the website.
    LibraryTexts library;
    // The names of the two ways to show the library, the list first and the grid second.
    ViewModeTexts view_mode;
};

// Korean first: it is also what every code the kit does not know gets.
// clang-format off
constexpr std::array<AccountLanguageTable, 25> account_language_tables{{
    {"ko",
     {"계정", "로그인", "로그아웃", "내 보관함", "새로 고침", "가져오기", "적용", "취소", "브라우저 열기",
      "승인 기다리는 중…", "현재 실행 동안만 로그인됩니다", "완료하지 못했습니다. 다시 시도하세요.",
      "로그인 요청이 만료되었습니다", "로그인을 거절했습니다", "테마 검색", "테마가 없습니다"},
     {"홈페이지의 데스크톱 로그인이 아직 활성화되지 않았습니다.", "네트워크 연결에 실패했습니다.",
      "홈페이지의 데스크톱 인증 설정을 확인하세요.", "인증 서버의 응답이 올바르지 않습니다.",
      "로그인하면 홈페이지 내 보관함의 색 테마를 가져올 수 있습니다."},
     {"리스트 보기", "격자 보기"}},
    {"en",
     {"Account", "Sign in", "Sign out", "My library", "Refresh", "Get theme", "Apply", "Cancel", "Open browser",
      "Waiting for approval…", "Signed in for this session only", "Unable to complete. Try again.",
      "Request expired", "Sign-in denied", "Search themes", "No themes"},
     {"Desktop sign-in is not enabled on the website.", "Network connection failed.",
      "Check the website’s desktop authentication configuration.", "Invalid authentication server response.",
      "Sign in to get color themes from your website library."},
     {"List view", "Grid view"}},
    {"ja",
     {"アカウント", "ログイン", "ログアウト", "マイライブラリ", "更新", "テーマを取得", "適用", "キャンセル",
      "ブラウザーを開く", "承認を待っています…", "この実行中のみログインしています",
      "完了できませんでした。もう一度お試しください。", "ログイン要求の有効期限が切れました",
      "ログインが拒否されました", "テーマを検索", "テーマがありません"},
     {"ウェブサイトでデスクトップのログインが有効になっていません。", "ネットワーク接続に失敗しました。",
      "ウェブサイトのデスクトップ認証設定を確認してください。", "認証サーバーの応答が正しくありません。",
      "ログインすると、ウェブサイトのライブラリからカラーテーマを取得できます。"},
     {"リスト表示", "グリッド表示"}},
    {"zh",
     {"账户", "登录", "退出登录", "我的库", "刷新", "获取主题", "应用", "取消", "打开浏览器", "正在等待批准…",
      "仅在本次运行期间登录", "无法完成。请重试。", "登录请求已过期", "登录被拒绝", "搜索主题", "没有主题"},
     {"网站尚未启用桌面登录。", "网络连接失败。", "请检查网站的桌面认证配置。", "认证服务器响应无效。",
      "登录后即可从网站库获取配色主题。"},
     {"列表视图", "网格视图"}},
    {"de",
     {"Konto", "Anmelden", "Abmelden", "Meine Bibliothek", "Aktualisieren", "Design laden", "Anwenden", "Abbrechen",
      "Browser öffnen", "Warte auf Bestätigung…", "Nur für diese Sitzung angemeldet",
      "Vorgang nicht möglich. Bitte erneut versuchen.", "Anfrage abgelaufen", "Anmeldung abgelehnt",
      "Designs suchen", "Keine Designs"},
     {"Die Desktop-Anmeldung ist auf der Website nicht aktiviert.", "Netzwerkverbindung fehlgeschlagen.",
      "Prüfen Sie die Desktop-Authentifizierung der Website.", "Ungültige Antwort des Authentifizierungsservers.",
      "Melden Sie sich an, um Farbdesigns aus Ihrer Website-Bibliothek zu laden."},
     {"Listenansicht", "Rasteransicht"}},
    {"es",
     {"Cuenta", "Iniciar sesión", "Cerrar sesión", "Mi biblioteca", "Actualizar", "Obtener tema", "Aplicar",
      "Cancelar", "Abrir navegador", "Esperando aprobación…", "Sesión iniciada solo durante esta ejecución",
      "No se pudo completar. Inténtalo de nuevo.", "La solicitud ha caducado", "Inicio de sesión denegado",
      "Buscar temas", "No hay temas"},
     {"El inicio de sesión de escritorio no está habilitado en el sitio web.", "Error de conexión de red.",
      "Comprueba la configuración de autenticación de escritorio del sitio web.",
      "Respuesta no válida del servidor de autenticación.",
      "Inicia sesión para obtener temas de color de la biblioteca de tu sitio web."},
     {"Vista de lista", "Vista de cuadrícula"}},
    {"fr",
     {"Compte", "Se connecter", "Se déconnecter", "Ma bibliothèque", "Actualiser", "Obtenir le thème", "Appliquer",
      "Annuler", "Ouvrir le navigateur", "En attente d’approbation…", "Connecté pour cette session uniquement",
      "Impossible de terminer. Réessayez.", "La demande a expiré", "Connexion refusée", "Rechercher des thèmes",
      "Aucun thème"},
     {"La connexion bureau n’est pas activée sur le site web.", "Échec de la connexion réseau.",
      "Vérifiez la configuration d’authentification bureau du site web.",
      "Réponse du serveur d’authentification non valide.",
      "Connectez-vous pour obtenir les thèmes de couleurs de la bibliothèque de votre site web."},
     {"Vue en liste", "Vue en grille"}},
    {"it",
     {"Account", "Accedi", "Esci", "La mia libreria", "Aggiorna", "Ottieni tema", "Applica", "Annulla",
      "Apri browser", "In attesa di approvazione…", "Accesso valido solo per questa sessione",
      "Impossibile completare. Riprova.", "Richiesta scaduta", "Accesso negato", "Cerca temi", "Nessun tema"},
     {"L’accesso desktop non è abilitato sul sito web.", "Connessione di rete non riuscita.",
      "Controlla la configurazione dell’autenticazione desktop del sito web.",
      "Risposta del server di autenticazione non valida.",
      "Accedi per ottenere i temi colore dalla libreria del sito web."},
     {"Vista elenco", "Vista griglia"}},
    {"pt",
     {"Conta", "Entrar", "Terminar sessão", "A minha biblioteca", "Atualizar", "Obter tema", "Aplicar", "Cancelar",
      "Abrir navegador", "A aguardar aprovação…", "Sessão iniciada apenas nesta execução",
      "Não foi possível concluir. Tente novamente.", "O pedido expirou", "Início de sessão recusado",
      "Procurar temas", "Sem temas"},
     {"O início de sessão no ambiente de trabalho não está ativado no site.", "Falha na ligação à rede.",
      "Verifique a configuração de autenticação do ambiente de trabalho do site.",
      "Resposta inválida do servidor de autenticação.",
      "Inicie sessão para obter temas de cores da biblioteca do seu site."},
     {"Vista de lista", "Vista de grelha"}},
    {"ru",
     {"Аккаунт", "Войти", "Выйти", "Моя библиотека", "Обновить", "Получить тему", "Применить", "Отмена",
      "Открыть браузер", "Ожидание подтверждения…", "Вход только на этот сеанс",
      "Не удалось выполнить. Повторите попытку.", "Срок действия запроса истёк", "Вход отклонён", "Поиск тем",
      "Нет тем"},
     {"Вход с компьютера не включён на сайте.", "Сбой сетевого подключения.",
      "Проверьте настройки проверки подлинности для компьютера на сайте.",
      "Недопустимый ответ сервера проверки подлинности.",
      "Войдите, чтобы получать цветовые темы из библиотеки на сайте."},
     {"Список", "Сетка"}},
    {"zh_hant",
     {"帳戶", "登入", "登出", "我的收藏庫", "重新整理", "取得主題", "套用", "取消", "開啟瀏覽器", "正在等待核准…",
      "僅在本次執行期間登入", "無法完成。請再試一次。", "登入要求已過期", "登入遭拒", "搜尋主題", "沒有主題"},
     {"網站尚未啟用桌面登入。", "網路連線失敗。", "請檢查網站的桌面驗證設定。", "驗證伺服器的回應無效。",
      "登入後即可從網站收藏庫取得色彩主題。"},
     {"清單檢視", "格狀檢視"}},
    {"nl",
     {"Account", "Aanmelden", "Afmelden", "Mijn bibliotheek", "Vernieuwen", "Thema ophalen", "Toepassen",
      "Annuleren", "Browser openen", "Wachten op goedkeuring…", "Alleen voor deze sessie aangemeld",
      "Kan niet voltooien. Probeer het opnieuw.", "Verzoek verlopen", "Aanmelden geweigerd", "Thema’s zoeken",
      "Geen thema’s"},
     {"Aanmelden vanaf de desktop is niet ingeschakeld op de website.", "Netwerkverbinding mislukt.",
      "Controleer de desktopverificatie-instellingen van de website.", "Ongeldig antwoord van de verificatieserver.",
      "Meld je aan om kleurthema’s uit je websitebibliotheek op te halen."},
     {"Lijstweergave", "Rasterweergave"}},
    {"pl",
     {"Konto", "Zaloguj", "Wyloguj", "Moja biblioteka", "Odśwież", "Pobierz motyw", "Zastosuj", "Anuluj",
      "Otwórz przeglądarkę", "Oczekiwanie na zatwierdzenie…", "Zalogowano tylko na tę sesję",
      "Nie można ukończyć. Spróbuj ponownie.", "Żądanie wygasło", "Logowanie odrzucone", "Szukaj motywów",
      "Brak motywów"},
     {"Logowanie z komputera nie jest włączone w witrynie.", "Połączenie sieciowe nie powiodło się.",
      "Sprawdź konfigurację uwierzytelniania komputerowego witryny.",
      "Nieprawidłowa odpowiedź serwera uwierzytelniania.",
      "Zaloguj się, aby pobierać motywy kolorów z biblioteki w witrynie."},
     {"Widok listy", "Widok siatki"}},
    {"uk",
     {"Обліковий запис", "Увійти", "Вийти", "Моя бібліотека", "Оновити", "Отримати тему", "Застосувати",
      "Скасувати", "Відкрити браузер", "Очікування підтвердження…", "Вхід лише на цей сеанс",
      "Не вдалося завершити. Спробуйте ще раз.", "Термін дії запиту минув", "Вхід відхилено", "Пошук тем",
      "Немає тем"},
     {"Вхід із комп’ютера не ввімкнено на сайті.", "Не вдалося під’єднатися до мережі.",
      "Перевірте налаштування автентифікації для комп’ютера на сайті.",
      "Недійсна відповідь сервера автентифікації.",
      "Увійдіть, щоб отримувати кольорові теми з бібліотеки на сайті."},
     {"Список", "Сітка"}},
    {"tr",
     {"Hesap", "Oturum aç", "Oturumu kapat", "Kitaplığım", "Yenile", "Temayı al", "Uygula", "İptal",
      "Tarayıcıyı aç", "Onay bekleniyor…", "Yalnızca bu oturum için oturum açıldı",
      "Tamamlanamadı. Yeniden deneyin.", "İsteğin süresi doldu", "Oturum açma reddedildi", "Tema ara",
      "Tema yok"},
     {"Web sitesinde masaüstü oturum açma etkin değil.", "Ağ bağlantısı başarısız oldu.",
      "Web sitesinin masaüstü kimlik doğrulama yapılandırmasını denetleyin.",
      "Kimlik doğrulama sunucusunun yanıtı geçersiz.",
      "Web sitesi kitaplığınızdan renk temaları almak için oturum açın."},
     {"Liste görünümü", "Izgara görünümü"}},
    {"cs",
     {"Účet", "Přihlásit", "Odhlásit", "Moje knihovna", "Obnovit", "Získat motiv", "Použít", "Zrušit",
      "Otevřít prohlížeč", "Čeká se na schválení…", "Přihlášeno jen pro toto spuštění",
      "Nelze dokončit. Zkuste to znovu.", "Platnost požadavku vypršela", "Přihlášení bylo zamítnuto",
      "Hledat motivy", "Žádné motivy"},
     {"Přihlášení z počítače není na webu povoleno.", "Síťové připojení selhalo.",
      "Zkontrolujte nastavení ověřování pro počítač na webu.", "Neplatná odpověď ověřovacího serveru.",
      "Přihlaste se a získejte barevné motivy z knihovny na webu."},
     {"Zobrazení seznamu", "Zobrazení mřížky"}},
    {"sv",
     {"Konto", "Logga in", "Logga ut", "Mitt bibliotek", "Uppdatera", "Hämta tema", "Använd", "Avbryt",
      "Öppna webbläsare", "Väntar på godkännande…", "Inloggad endast under den här sessionen",
      "Kunde inte slutföras. Försök igen.", "Begäran har gått ut", "Inloggningen nekades", "Sök teman",
      "Inga teman"},
     {"Skrivbordsinloggning är inte aktiverad på webbplatsen.", "Nätverksanslutningen misslyckades.",
      "Kontrollera webbplatsens konfiguration för skrivbordsautentisering.",
      "Ogiltigt svar från autentiseringsservern.",
      "Logga in för att hämta färgteman från ditt bibliotek på webbplatsen."},
     {"Listvy", "Rutnätsvy"}},
    {"da",
     {"Konto", "Log ind", "Log ud", "Mit bibliotek", "Opdater", "Hent tema", "Anvend", "Annuller", "Åbn browser",
      "Venter på godkendelse…", "Logget ind kun i denne session", "Kunne ikke fuldføres. Prøv igen.",
      "Anmodningen er udløbet", "Login afvist", "Søg i temaer", "Ingen temaer"},
     {"Skrivebordslogin er ikke aktiveret på webstedet.", "Netværksforbindelsen mislykkedes.",
      "Kontrollér webstedets konfiguration af skrivebordsgodkendelse.", "Ugyldigt svar fra godkendelsesserveren.",
      "Log ind for at hente farvetemaer fra dit bibliotek på webstedet."},
     {"Listevisning", "Gittervisning"}},
    {"nb",
     {"Konto", "Logg inn", "Logg ut", "Mitt bibliotek", "Oppdater", "Hent tema", "Bruk", "Avbryt",
      "Åpne nettleser", "Venter på godkjenning…", "Logget inn bare for denne økten",
      "Kunne ikke fullføre. Prøv igjen.", "Forespørselen er utløpt", "Innlogging avvist", "Søk i temaer",
      "Ingen temaer"},
     {"Skrivebordsinnlogging er ikke aktivert på nettstedet.", "Nettverkstilkoblingen mislyktes.",
      "Kontroller nettstedets oppsett for skrivebordsautentisering.", "Ugyldig svar fra autentiseringsserveren.",
      "Logg inn for å hente fargetemaer fra biblioteket ditt på nettstedet."},
     {"Listevisning", "Rutenettvisning"}},
    {"fi",
     {"Tili", "Kirjaudu", "Kirjaudu ulos", "Oma kirjasto", "Päivitä", "Hae teema", "Käytä", "Peruuta",
      "Avaa selain", "Odotetaan hyväksyntää…", "Kirjautunut vain tämän istunnon ajaksi",
      "Ei voitu suorittaa. Yritä uudelleen.", "Pyyntö vanheni", "Kirjautuminen estettiin", "Hae teemoja",
      "Ei teemoja"},
     {"Työpöytäkirjautuminen ei ole käytössä verkkosivustolla.", "Verkkoyhteys epäonnistui.",
      "Tarkista verkkosivuston työpöytätodennuksen asetukset.", "Todennuspalvelimen vastaus ei kelpaa.",
      "Kirjaudu sisään hakeaksesi väriteemoja verkkosivuston kirjastostasi."},
     {"Luettelonäkymä", "Ruudukkonäkymä"}},
    {"hu",
     {"Fiók", "Bejelentkezés", "Kijelentkezés", "Saját könyvtár", "Frissítés", "Téma letöltése", "Alkalmaz",
      "Mégse", "Böngésző megnyitása", "Jóváhagyásra vár…", "Csak erre a munkamenetre bejelentkezve",
      "Nem sikerült befejezni. Próbálja újra.", "A kérés lejárt", "A bejelentkezés elutasítva", "Témák keresése",
      "Nincsenek témák"},
     {"Az asztali bejelentkezés nincs engedélyezve a webhelyen.", "A hálózati kapcsolat sikertelen.",
      "Ellenőrizze a webhely asztali hitelesítési beállításait.", "Érvénytelen válasz a hitelesítési kiszolgálótól.",
      "Jelentkezzen be, hogy színtémákat töltsön le a webhely könyvtárából."},
     {"Listanézet", "Rácsnézet"}},
    {"ro",
     {"Cont", "Autentificare", "Deconectare", "Biblioteca mea", "Reîmprospătare", "Obține tema", "Aplică",
      "Anulează", "Deschide browserul", "Se așteaptă aprobarea…", "Autentificat doar pentru această sesiune",
      "Nu s-a putut finaliza. Încercați din nou.", "Cererea a expirat", "Autentificare refuzată", "Caută teme",
      "Nu există teme"},
     {"Autentificarea desktop nu este activată pe site.", "Conexiunea la rețea a eșuat.",
      "Verificați configurarea autentificării desktop a site-ului.",
      "Răspuns nevalid de la serverul de autentificare.",
      "Autentificați-vă pentru a obține teme de culori din biblioteca site-ului."},
     {"Vizualizare listă", "Vizualizare grilă"}},
    {"el",
     {"Λογαριασμός", "Σύνδεση", "Αποσύνδεση", "Η βιβλιοθήκη μου", "Ανανέωση", "Λήψη θέματος", "Εφαρμογή",
      "Ακύρωση", "Άνοιγμα προγράμματος περιήγησης", "Αναμονή για έγκριση…",
      "Συνδεδεμένοι μόνο για αυτήν την περίοδο λειτουργίας", "Δεν ήταν δυνατή η ολοκλήρωση. Δοκιμάστε ξανά.",
      "Το αίτημα έληξε", "Η σύνδεση απορρίφθηκε", "Αναζήτηση θεμάτων", "Δεν υπάρχουν θέματα"},
     {"Η σύνδεση από την επιφάνεια εργασίας δεν είναι ενεργοποιημένη στον ιστότοπο.",
      "Η σύνδεση δικτύου απέτυχε.",
      "Ελέγξτε τη ρύθμιση ελέγχου ταυτότητας επιφάνειας εργασίας του ιστότοπου.",
      "Μη έγκυρη απόκριση διακομιστή ελέγχου ταυτότητας.",
      "Συνδεθείτε για να λάβετε χρωματικά θέματα από τη βιβλιοθήκη του ιστότοπού σας."},
     {"Προβολή λίστας", "Προβολή πλέγματος"}},
    {"vi",
     {"Tài khoản", "Đăng nhập", "Đăng xuất", "Thư viện của tôi", "Làm mới", "Lấy chủ đề", "Áp dụng", "Hủy",
      "Mở trình duyệt", "Đang chờ phê duyệt…", "Chỉ đăng nhập trong lần chạy này",
      "Không thể hoàn tất. Hãy thử lại.", "Yêu cầu đã hết hạn", "Đăng nhập bị từ chối", "Tìm chủ đề",
      "Không có chủ đề"},
     {"Đăng nhập trên máy tính chưa được bật trên trang web.", "Kết nối mạng thất bại.",
      "Hãy kiểm tra cấu hình xác thực máy tính của trang web.", "Phản hồi của máy chủ xác thực không hợp lệ.",
      "Đăng nhập để lấy chủ đề màu từ thư viện trên trang web của bạn."},
     {"Dạng danh sách", "Dạng lưới"}},
    {"id",
     {"Akun", "Masuk", "Keluar", "Pustaka saya", "Segarkan", "Ambil tema", "Terapkan", "Batal", "Buka browser",
      "Menunggu persetujuan…", "Masuk hanya untuk sesi ini", "Tidak dapat diselesaikan. Coba lagi.",
      "Permintaan kedaluwarsa", "Masuk ditolak", "Cari tema", "Tidak ada tema"},
     {"Masuk dari desktop belum diaktifkan di situs web.", "Koneksi jaringan gagal.",
      "Periksa konfigurasi autentikasi desktop situs web.", "Respons server autentikasi tidak valid.",
      "Masuk untuk mengambil tema warna dari pustaka situs web Anda."},
     {"Tampilan daftar", "Tampilan kisi"}},
}};
// clang-format on

// "storage": the account's file in the preferences folder could not be read
// or written (damaged, not a regular file, no permission). "Try again" would
// never help there, so the text names the file and the way out; {0} is the
// file's path.
// clang-format off
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> account_file_failed_texts{{
    {"ko", "계정 파일 {0}을(를) 읽거나 쓰지 못했습니다. 손상되었다면 지운 뒤 다시 로그인하세요."},
    {"en", "Could not read or write the account file {0}. If it is damaged, delete it and sign in again."},
    {"ja", "アカウント ファイル {0} を読み書きできませんでした。壊れている場合は削除してから、もう一度ログインしてください。"},
    {"zh", "无法读写账户文件 {0}。如果它已损坏，请删除后重新登录。"},
    {"de", "Die Kontodatei {0} konnte nicht gelesen oder geschrieben werden. Ist sie beschädigt, löschen Sie sie und melden Sie sich erneut an."},
    {"es", "No se pudo leer ni escribir el archivo de cuenta {0}. Si está dañado, elimínalo e inicia sesión de nuevo."},
    {"fr", "Impossible de lire ou d’écrire le fichier de compte {0}. S’il est endommagé, supprimez-le et reconnectez-vous."},
    {"it", "Impossibile leggere o scrivere il file dell’account {0}. Se è danneggiato, eliminalo e accedi di nuovo."},
    {"pt", "Não foi possível ler nem escrever o ficheiro da conta {0}. Se estiver danificado, elimine-o e inicie sessão novamente."},
    {"ru", "Не удалось прочитать или записать файл аккаунта {0}. Если он повреждён, удалите его и войдите снова."},
    {"zh_hant", "無法讀寫帳戶檔案 {0}。如果它已損壞，請刪除後重新登入。"},
    {"nl", "Het accountbestand {0} kon niet worden gelezen of geschreven. Is het beschadigd, verwijder het dan en meld je opnieuw aan."},
    {"pl", "Nie można odczytać ani zapisać pliku konta {0}. Jeśli jest uszkodzony, usuń go i zaloguj się ponownie."},
    {"uk", "Не вдалося прочитати або записати файл облікового запису {0}. Якщо його пошкоджено, видаліть його та увійдіть знову."},
    {"tr", "Hesap dosyası {0} okunamadı veya yazılamadı. Bozuksa silin ve yeniden oturum açın."},
    {"cs", "Soubor účtu {0} nelze číst ani zapisovat. Pokud je poškozený, smažte ho a přihlaste se znovu."},
    {"sv", "Kontofilen {0} kunde inte läsas eller skrivas. Om den är skadad, ta bort den och logga in igen."},
    {"da", "Kontofilen {0} kunne ikke læses eller skrives. Hvis den er beskadiget, så slet den og log ind igen."},
    {"nb", "Kontofilen {0} kunne ikke leses eller skrives. Hvis den er skadet, sletter du den og logger inn igjen."},
    {"fi", "Tilitiedostoa {0} ei voitu lukea tai kirjoittaa. Jos se on vioittunut, poista se ja kirjaudu uudelleen."},
    {"hu", "A(z) {0} fiókfájl nem olvasható vagy írható. Ha sérült, törölje, majd jelentkezzen be újra."},
    {"ro", "Fișierul contului {0} nu a putut fi citit sau scris. Dacă este deteriorat, ștergeți-l și autentificați-vă din nou."},
    {"el", "Δεν ήταν δυνατή η ανάγνωση ή η εγγραφή του αρχείου λογαριασμού {0}. Αν έχει καταστραφεί, διαγράψτε το και συνδεθείτε ξανά."},
    {"vi", "Không thể đọc hoặc ghi tệp tài khoản {0}. Nếu tệp bị hỏng, hãy xóa nó rồi đăng nhập lại."},
    {"id", "Berkas akun {0} tidak dapat dibaca atau ditulis. Jika rusak, hapus berkas itu lalu masuk lagi."},
}};
// clang-format on

// The account file's text in the language, naming the file where the
// preferences folder is known.
std::string account_file_failed_text(std::string_view language) {
    // The file texts sit in a table of their own, so this function does its own search instead of
    // using account_language_table. Both tables list the same 25 codes; a language added to only
    // one of them would mix its own words with Korean ones.
    const std::string_view code = kit_language(language);
    // Starts with the Korean sentence, which stays in place when the loop finds no match. This
    // depends on Korean being the first entry, so new languages belong further down.
    std::string_view text = account_file_failed_texts.front().second;
    // The loop does not stop at a match. That makes no difference while each code stands in the
    // table once; with a code listed twice the later sentence would win.
    for (const auto& [table_code, table_text] : account_file_failed_texts)
        if (table_code == code) text = table_text;
    // The paths may be unknown, for instance to a caller with no preferences folder. The message
    // is still given then, with the bare name account.json in place of the full path, so that the
    // user at least knows which file to look for.
    const auto paths = account_file_paths();
    const std::string file = paths ? paths->state.string() : std::string("account.json");
    // The table holds views of constant literals, so the sentence is copied into a string of its
    // own before the path is put in.
    std::string out(text);
    // The 3 is the length of "{0}". In the English sentence the mark is found at position 41, and
    // with no known path the text becomes "Could not read or write the account file account.json.
    // If it is damaged, ...". Only the first mark is replaced and the inserted path is not
    // searched again, so braces in a folder name stay as they are. A sentence without the mark is
    // returned unchanged, which is why a translation has to keep it exactly.
    if (const std::size_t place = out.find("{0}"); place != std::string::npos) out.replace(place, 3, file);
    return out;
}

// Finds the row that account_text, library_text and library_view_mode_text share, so the three
// agree on the language for the same input. The result is a reference into the constant table: it
// is valid for the whole run, there is no failure for callers to handle, and no row is copied by
// the search itself.
const AccountLanguageTable& account_language_table(std::string_view language) {
    // The caller's language goes through kit_language first, and the tables are searched with its
    // result, not with the text the caller passed.
    const std::string_view code = kit_language(language);
    // The whole code has to match, so "zh" and "zh_hant" are told apart wherever they stand in the
    // table. A plain walk over 25 short codes does without a map or a sorted order, and rows after
    // the first can be placed freely.
    for (const auto& table : account_language_tables)
        if (table.code == code) return table;
    // Reached when kit_language gives a code that has no row here. Putting another language first
    // in the table would change this fallback for every text that is taken from it.
    return account_language_tables.front();
}

}  // namespace

// Returns the group by value. What is copied is the set of references to the literals, not the
// letters, so the result can be kept after the call and is cheap enough to fetch on each frame, as
// settings_page does.
AccountTexts account_text(std::string_view language) {
    return account_language_table(language).account;
}

// Uses the same row as account_text. For "de" both give German, and for a code without a row both
// give Korean, so a page that mixes the two groups stays in one language.
LibraryTexts library_text(std::string_view language) {
    return account_language_table(language).library;
}

// Kept apart from the other two groups, so a caller that needs just the two view names does not
// have to take the longer texts with them.
ViewModeTexts library_view_mode_text(std::string_view language) {
    return account_language_table(language).view_mode;
}

// Decides how an error is presented, while account_error_text decides what it says. The two are
// separate lists of codes and have to be kept in step by hand: a new code added here alone would
// get the general sentence, and one added there alone would be of the kind Error.
AccountErrorKind account_error_kind(std::string_view code) {
    // The codes settings_page shows as a note line under the account row. The size is written out,
    // so it has to change with the list: a seventh code does not compile with 6, while a size
    // larger than the list would fill the rest with empty views, and an empty code would then
    // count as Inline.
    constexpr std::array<std::string_view, 6> shown_inline{
        "denied", "network", "expired", "invalid_response", "client_configuration", "revocation_pending"};
    // The match is exact and depends on case, and the order of the list has no effect on the
    // result.
    for (const auto known : shown_inline)
        if (known == code) return AccountErrorKind::Inline;
    // For example "denied" is Inline from the loop above, "service_disabled" is Warning, and
    // "storage" or a code that is not listed is Error. An unknown code is therefore treated as the
    // most general kind and not dropped.
    return code == "service_disabled" ? AccountErrorKind::Warning : AccountErrorKind::Error;
}

// Turns a code into a sentence in the given language and always has one to give, since the last
// line catches what the tests before it did not. It returns an owned string, not a view, because
// the "storage" sentence is put together during the call. For "de" and "network" it gives
// "Netzwerkverbindung fehlgeschlagen."
std::string account_error_text(std::string_view language, std::string_view code) {
    // Both groups are fetched up front because the codes draw on both: the refusal and the expiry
    // are worded in the account texts, the connection and server problems in the library texts.
    const AccountTexts account = account_text(language);
    const LibraryTexts library = library_text(language);
    if (code == "denied") return std::string(account.sign_in_denied);
    if (code == "network") return std::string(library.network_failed);
    if (code == "expired") return std::string(account.request_expired);
    if (code == "invalid_response") return std::string(library.invalid_response);
    if (code == "client_configuration") return std::string(library.check_configuration);
    // This wording is not in the tables here but comes from settings_text, which gets the language
    // as the caller passed it. The sentence tells the user that the sign-out has taken effect on
    // this machine.
    if (code == "revocation_pending") return std::string(settings_text(language).signed_out_locally);
    // This code is of the kind Warning, so settings_page writes no note line for it; the sentence
    // is there for callers that present warnings in another way.
    if (code == "service_disabled") return std::string(library.sign_in_not_enabled);
    // Handled before the general sentence, which asks the user to try again. This is the one
    // branch whose text contains a value found at run time.
    if (code == "storage") return account_file_failed_text(language);
    // The general sentence for the remaining codes. The settings exchange, for instance, can
    // report "conflict", "too_large" or "unavailable", and each of them reads "Unable to complete.
    // Try again." in English. A code that needs advice of its own has to be tested above this
    // line.
    return std::string(account.unable_to_complete);
}

}  // namespace kestrune_ui_kit::account
