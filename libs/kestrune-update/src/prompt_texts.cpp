/*
 * Holds the wording shown around an update in 25 languages and picks one row of it for a language
 * code. Both public functions go through the same lookup, so the prompt texts and the manual
 * guidance asked for with one code come from the same row. The lookup wants the code exactly as
 * the row spells it; anything else, the empty code included, gets English instead of an error.
 * Callers therefore have no failure to handle, but are not told that the fallback was taken. The
 * table is constant, so calls share no changing state and may come in any order.
 */
#include "kestrune_update/prompt_texts.hpp"

#include <array>

namespace kestrune_update {

namespace {

// One language's wording. Rows are filled by position, so the compiler cannot notice two texts in
// the wrong order: a new row needs its code, then the five prompt texts in their own braces, then
// the guidance. The table's length is written out as 25. A 26th row without raising it does not
// compile, while raising it without adding a row leaves a last row whose code is empty. Apart from
// English, which must stay first, the order of the rows does not affect the result as long as each
// code occurs once; of two equal codes the earlier row would win.
struct PromptRow {
    // Compared byte for byte, so it has to be written in the lower-case form that callers pass.
    // Current codes have two bytes, such as "de", or seven, as in "zh-hant"; a code of another
    // length also needs a change to the length test in prompt_row, or its row would never be
    // found.
    std::string_view code;
    // In row order: the notice that the update is ready, the label for restarting now, the heading
    // that asks to check work, the label confirming that work is finished, and the longer
    // explanation. Long texts are split into adjacent literals, which the compiler joins with
    // nothing between them, so a space at a break must stay inside the quotes, as in "No process "
    // before "will be". The comma after a text matters as well: without it, two neighbouring texts
    // would run together into one.
    UpdatePromptTexts texts;
    // Asks the user to close all windows of the app themselves. This text and the explanation in
    // `texts` both name the "Later" choice in the row's language, yet no string of the row is that
    // label by itself; a translation that changes the word has to change it in both places. The
    // promise that nothing is closed by force also stands in both, so the two should be edited
    // together.
    std::string_view guidance;
};

// English first: the fallback.
constexpr std::array<PromptRow, 25> kPromptRows{{
    {"en",
     {"Update ready", "Restart now", "Update: check work before closing", "Work finished — close",
      "Save or finish any work in this instance before continuing. Later keeps your app and work open. No process "
      "will be forcibly terminated."},
     "If you have work in progress, save or finish it, then close all windows of this app yourself. The update waits "
     "without forcing windows to close. Choose Later if you are not ready."},
    {"ko",
     {"업데이트 준비 완료", "지금 재시작", "업데이트 전 작업 확인", "작업 완료 후 종료",
      "이 인스턴스의 미저장 내용과 진행 중인 작업이 있다면 저장하거나 마친 뒤 종료를 승인하세요. ‘나중에’는 현재 "
      "앱과 작업을 유지합니다. 강제로 종료하지 않습니다."},
     "진행 중인 작업이 있다면 저장하거나 마친 뒤 이 앱의 모든 창을 직접 닫아 주세요. 업데이트는 창을 강제로 닫지 "
     "않고 종료를 기다립니다. 준비되지 않았다면 ‘나중에’를 선택하세요."},
    {"ja",
     {"更新の準備ができました", "今すぐ再起動", "更新: 閉じる前に作業を確認", "作業完了 — 閉じる",
      "続行する前に、このインスタンスでの作業を保存するか終えてください。「後で」を選ぶとアプリと作業は開いたままに"
      "なります。プロセスが強制終了されることはありません。"},
     "作業中の内容がある場合は保存するか終えてから、このアプリのすべてのウィンドウをご自身で閉じてください。更新は"
     "ウィンドウを強制的に閉じずに待機します。準備ができていない場合は「後で」を選んでください。"},
    {"zh",
     {"更新已就绪", "立即重新启动", "更新：关闭前请检查工作", "工作已完成 — 关闭",
      "继续之前，请保存或完成此实例中的所有工作。选择“稍后”将保持应用和工作处于打开状态。不会强制终止任何进程。"},
     "如果有正在进行的工作，请保存或完成，然后自行关闭此应用的所有窗口。更新会等待，不会强制关闭窗口。如果尚未准备"
     "好，请选择“稍后”。"},
    {"zh-hant",
     {"更新已準備就緒", "立即重新啟動", "更新：關閉前請檢查工作", "工作已完成 — 關閉",
      "繼續之前，請儲存或完成此執行個體中的所有工作。選擇「稍後」將保持應用程式和工作處於開啟狀態。不會強制終止任何處"
      "理程序。"},
     "如果有正在進行的工作，請儲存或完成，然後自行關閉此應用程式的所有視窗。更新會等待，不會強制關閉視窗。如果尚未"
     "準備好，請選擇「稍後」。"},
    {"de",
     {"Update bereit", "Jetzt neu starten", "Update: Arbeit vor dem Schließen prüfen", "Arbeit erledigt — schließen",
      "Speichern oder beenden Sie alle Arbeiten in dieser Instanz, bevor Sie fortfahren. „Später“ lässt Ihre App und "
      "Ihre Arbeit geöffnet. Kein Prozess wird zwangsweise beendet."},
     "Wenn Sie noch arbeiten, speichern oder beenden Sie Ihre Arbeit und schließen Sie dann selbst alle Fenster dieser "
     "App. Das Update wartet, ohne Fenster zwangsweise zu schließen. Wählen Sie „Später“, wenn Sie noch nicht bereit "
     "sind."},
    {"es",
     {"Actualización lista", "Reiniciar ahora", "Actualización: revise su trabajo antes de cerrar",
      "Trabajo terminado — cerrar",
      "Guarde o termine cualquier trabajo en esta instancia antes de continuar. «Más tarde» mantiene abiertos la "
      "aplicación y su trabajo. Ningún proceso se cerrará a la fuerza."},
     "Si tiene trabajo en curso, guárdelo o termínelo y luego cierre usted mismo todas las ventanas de esta "
     "aplicación. La actualización espera sin forzar el cierre de las ventanas. Elija «Más tarde» si no está listo."},
    {"fr",
     {"Mise à jour prête", "Redémarrer maintenant", "Mise à jour : vérifiez votre travail avant de fermer",
      "Travail terminé — fermer",
      "Enregistrez ou terminez tout travail dans cette instance avant de continuer. « Plus tard » laisse l’application "
      "et votre travail ouverts. Aucun processus ne sera arrêté de force."},
     "Si vous avez un travail en cours, enregistrez-le ou terminez-le, puis fermez vous-même toutes les fenêtres de "
     "cette application. La mise à jour attend sans forcer la fermeture des fenêtres. Choisissez « Plus tard » si "
     "vous n’êtes pas prêt."},
    {"it",
     {"Aggiornamento pronto", "Riavvia ora", "Aggiornamento: controlla il lavoro prima di chiudere",
      "Lavoro finito — chiudi",
      "Salva o completa qualsiasi lavoro in questa istanza prima di continuare. «Più tardi» lascia aperti l’app e il "
      "tuo lavoro. Nessun processo verrà terminato forzatamente."},
     "Se hai un lavoro in corso, salvalo o completalo, poi chiudi tu stesso tutte le finestre di questa app. "
     "L’aggiornamento attende senza forzare la chiusura delle finestre. Scegli «Più tardi» se non sei pronto."},
    {"pt",
     {"Atualização pronta", "Reiniciar agora", "Atualização: verifique o trabalho antes de fechar",
      "Trabalho concluído — fechar",
      "Salve ou conclua qualquer trabalho nesta instância antes de continuar. “Mais tarde” mantém o aplicativo e o "
      "seu trabalho abertos. Nenhum processo será encerrado à força."},
     "Se houver trabalho em andamento, salve-o ou conclua-o e depois feche você mesmo todas as janelas deste "
     "aplicativo. A atualização aguarda sem forçar o fechamento das janelas. Escolha “Mais tarde” se não estiver "
     "pronto."},
    {"ru",
     {"Обновление готово", "Перезапустить сейчас", "Обновление: проверьте работу перед закрытием",
      "Работа завершена — закрыть",
      "Прежде чем продолжить, сохраните или завершите всю работу в этом экземпляре. «Позже» оставляет приложение и "
      "вашу работу открытыми. Ни один процесс не будет завершён принудительно."},
     "Если у вас есть незавершённая работа, сохраните или завершите её, затем сами закройте все окна этого "
     "приложения. Обновление ждёт, не закрывая окна принудительно. Выберите «Позже», если вы не готовы."},
    {"nl",
     {"Update klaar", "Nu opnieuw starten", "Update: controleer uw werk vóór het sluiten", "Werk klaar — sluiten",
      "Sla werk in deze instantie op of rond het af voordat u doorgaat. ‘Later’ houdt uw app en uw werk open. Geen "
      "enkel proces wordt geforceerd beëindigd."},
     "Als u werk onder handen hebt, sla het op of rond het af en sluit daarna zelf alle vensters van deze app. De "
     "update wacht zonder vensters geforceerd te sluiten. Kies ‘Later’ als u nog niet klaar bent."},
    {"pl",
     {"Aktualizacja gotowa", "Uruchom ponownie teraz", "Aktualizacja: sprawdź pracę przed zamknięciem",
      "Praca zakończona — zamknij",
      "Przed kontynuowaniem zapisz lub dokończ całą pracę w tej instancji. „Później” pozostawia aplikację i Twoją "
      "pracę otwarte. Żaden proces nie zostanie zakończony siłą."},
     "Jeśli masz pracę w toku, zapisz ją lub dokończ, a następnie samodzielnie zamknij wszystkie okna tej aplikacji. "
     "Aktualizacja czeka, nie zamykając okien siłą. Wybierz „Później”, jeśli nie jesteś gotowy."},
    {"uk",
     {"Оновлення готове", "Перезапустити зараз", "Оновлення: перевірте роботу перед закриттям",
      "Роботу завершено — закрити",
      "Перш ніж продовжити, збережіть або завершіть усю роботу в цьому екземплярі. «Пізніше» залишає застосунок і "
      "вашу роботу відкритими. Жоден процес не буде завершено примусово."},
     "Якщо у вас є незавершена робота, збережіть або завершіть її, а потім самостійно закрийте всі вікна цього "
     "застосунку. Оновлення чекає, не закриваючи вікна примусово. Виберіть «Пізніше», якщо ви не готові."},
    {"tr",
     {"Güncelleme hazır", "Şimdi yeniden başlat", "Güncelleme: kapatmadan önce çalışmanızı kontrol edin",
      "Çalışma bitti — kapat",
      "Devam etmeden önce bu örnekteki tüm çalışmalarınızı kaydedin veya bitirin. “Sonra” uygulamanızı ve "
      "çalışmanızı açık tutar. Hiçbir işlem zorla sonlandırılmaz."},
     "Devam eden bir çalışmanız varsa kaydedin veya bitirin, ardından bu uygulamanın tüm pencerelerini kendiniz "
     "kapatın. Güncelleme, pencereleri zorla kapatmadan bekler. Hazır değilseniz “Sonra”yı seçin."},
    {"cs",
     {"Aktualizace připravena", "Restartovat nyní", "Aktualizace: před zavřením zkontrolujte práci",
      "Práce hotova — zavřít",
      "Než budete pokračovat, uložte nebo dokončete veškerou práci v této instanci. „Později“ ponechá aplikaci i vaši "
      "práci otevřené. Žádný proces nebude násilně ukončen."},
     "Pokud máte rozpracovanou práci, uložte ji nebo dokončete a potom sami zavřete všechna okna této aplikace. "
     "Aktualizace počká a okna násilně nezavře. Pokud nejste připraveni, zvolte „Později“."},
    {"sv",
     {"Uppdatering klar", "Starta om nu", "Uppdatering: kontrollera ditt arbete innan du stänger",
      "Arbetet klart — stäng",
      "Spara eller avsluta allt arbete i den här instansen innan du fortsätter. ”Senare” låter appen och ditt arbete "
      "vara öppna. Ingen process avslutas med tvång."},
     "Om du har pågående arbete, spara eller avsluta det och stäng sedan själv alla fönster i den här appen. "
     "Uppdateringen väntar utan att tvinga fönster att stängas. Välj ”Senare” om du inte är redo."},
    {"da",
     {"Opdatering klar", "Genstart nu", "Opdatering: kontrollér dit arbejde før lukning", "Arbejdet færdigt — luk",
      "Gem eller afslut alt arbejde i denne instans, før du fortsætter. »Senere« holder appen og dit arbejde åbne. "
      "Ingen proces bliver tvunget til at lukke."},
     "Hvis du har arbejde i gang, så gem eller afslut det, og luk derefter selv alle vinduer i denne app. "
     "Opdateringen venter uden at tvinge vinduer til at lukke. Vælg »Senere«, hvis du ikke er klar."},
    {"nb",
     {"Oppdatering klar", "Start på nytt nå", "Oppdatering: sjekk arbeidet før lukking", "Arbeidet ferdig — lukk",
      "Lagre eller fullfør alt arbeid i denne instansen før du fortsetter. «Senere» holder appen og arbeidet ditt "
      "åpent. Ingen prosess blir tvunget til å avslutte."},
     "Hvis du har arbeid på gang, lagre eller fullfør det, og lukk deretter selv alle vinduene i denne appen. "
     "Oppdateringen venter uten å tvinge vinduer til å lukkes. Velg «Senere» hvis du ikke er klar."},
    {"fi",
     {"Päivitys valmis", "Käynnistä uudelleen nyt", "Päivitys: tarkista työsi ennen sulkemista", "Työ valmis — sulje",
      "Tallenna tai viimeistele kaikki tämän instanssin työt ennen kuin jatkat. ”Myöhemmin” pitää sovelluksen ja "
      "työsi auki. Mitään prosessia ei lopeteta väkisin."},
     "Jos sinulla on keskeneräistä työtä, tallenna tai viimeistele se ja sulje sitten itse kaikki tämän sovelluksen "
     "ikkunat. Päivitys odottaa sulkematta ikkunoita väkisin. Valitse ”Myöhemmin”, jos et ole valmis."},
    {"hu",
     {"A frissítés kész", "Újraindítás most", "Frissítés: bezárás előtt ellenőrizze a munkáját", "Munka kész — bezárás",
      "Folytatás előtt mentse vagy fejezze be az ebben a példányban folyó összes munkát. A „Később” nyitva hagyja az "
      "alkalmazást és a munkáját. Egyetlen folyamat sem lesz erőszakkal leállítva."},
     "Ha folyamatban lévő munkája van, mentse vagy fejezze be, majd zárja be saját maga az alkalmazás összes "
     "ablakát. A frissítés vár, és nem zárja be erőszakkal az ablakokat. Válassza a „Később” lehetőséget, ha még "
     "nem áll készen."},
    {"ro",
     {"Actualizare pregătită", "Repornește acum", "Actualizare: verificați munca înainte de închidere",
      "Munca terminată — închide",
      "Salvați sau terminați orice lucru din această instanță înainte de a continua. „Mai târziu” păstrează deschise "
      "aplicația și munca. Niciun proces nu va fi oprit forțat."},
     "Dacă aveți lucru în desfășurare, salvați-l sau terminați-l, apoi închideți chiar dumneavoastră toate "
     "ferestrele acestei aplicații. Actualizarea așteaptă fără să închidă forțat ferestrele. Alegeți „Mai târziu” "
     "dacă nu sunteți pregătit."},
    {"el",
     {"Η ενημέρωση είναι έτοιμη", "Επανεκκίνηση τώρα", "Ενημέρωση: ελέγξτε την εργασία σας πριν κλείσετε",
      "Η εργασία ολοκληρώθηκε — κλείσιμο",
      "Αποθηκεύστε ή ολοκληρώστε κάθε εργασία σε αυτή την παρουσία πριν συνεχίσετε. Το «Αργότερα» αφήνει την "
      "εφαρμογή και την εργασία σας ανοιχτές. Καμία διεργασία δεν θα τερματιστεί αναγκαστικά."},
     "Αν έχετε εργασία σε εξέλιξη, αποθηκεύστε ή ολοκληρώστε την και έπειτα κλείστε μόνοι σας όλα τα παράθυρα αυτής "
     "της εφαρμογής. Η ενημέρωση περιμένει χωρίς να κλείνει αναγκαστικά παράθυρα. Επιλέξτε «Αργότερα» αν δεν είστε "
     "έτοιμοι."},
    {"vi",
     {"Bản cập nhật đã sẵn sàng", "Khởi động lại ngay", "Cập nhật: kiểm tra công việc trước khi đóng",
      "Đã xong việc — đóng",
      "Hãy lưu hoặc hoàn tất mọi công việc trong phiên bản này trước khi tiếp tục. “Để sau” giữ ứng dụng và công việc "
      "của bạn luôn mở. Không có tiến trình nào bị buộc dừng."},
     "Nếu bạn đang có công việc dở dang, hãy lưu hoặc hoàn tất, rồi tự đóng tất cả cửa sổ của ứng dụng này. Bản cập "
     "nhật sẽ chờ mà không buộc đóng cửa sổ. Chọn “Để sau” nếu bạn chưa sẵn sàng."},
    {"id",
     {"Pembaruan siap", "Mulai ulang sekarang", "Pembaruan: periksa pekerjaan sebelum menutup",
      "Pekerjaan selesai — tutup",
      "Simpan atau selesaikan semua pekerjaan di instans ini sebelum melanjutkan. “Nanti” membiarkan aplikasi dan "
      "pekerjaan Anda tetap terbuka. Tidak ada proses yang akan dihentikan secara paksa."},
     "Jika ada pekerjaan yang sedang berlangsung, simpan atau selesaikan, lalu tutup sendiri semua jendela aplikasi "
     "ini. Pembaruan menunggu tanpa memaksa jendela tertutup. Pilih “Nanti” jika Anda belum siap."},
}};

// Finds the row for a code by a linear search and always returns a row. The reference points into
// the constant table, so it stays valid for the whole run. There is no step from a regional code
// to its base language: "de" finds the German row, while "de-at", with five bytes, goes straight
// to English. A caller that holds a system locale has to reduce it to one of the listed codes
// first.
const PromptRow& prompt_row(std::string_view language) {
    // Only the list's exact codes: "zh-HANT" or "en-US" are not in it.
    if (language.size() == 2 || language.size() == 7)
        for (const PromptRow& row : kPromptRows)
            if (row.code == language) return row;
    // Reached both for a length that fits no code and for a search without a match. It relies on
    // English being the first row; sorting the table by code would put "cs" there and make Czech
    // the fallback without any compile error.
    return kPromptRows.front();
}

}  // namespace

// Returns its own UpdatePromptTexts object, copied from the row, so a caller that changes a member
// does not alter the table.
UpdatePromptTexts update_prompt_texts(std::string_view language) { return prompt_row(language).texts; }

// The view points at a string literal, so it may be kept after the call and needs no copy. It is
// looked up independently of update_prompt_texts; pass both the same code, or the prompt and the
// guidance may appear in different languages.
std::string_view manual_close_guidance(std::string_view language) { return prompt_row(language).guidance; }

}  // namespace kestrune_update
