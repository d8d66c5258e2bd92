#pragma once
// The mailing run's fixed Polish texts, UTF-8. The status lines
// are what users and their habits know, so they never change wording.

namespace Komunikat {
// Trwa łączenie...
inline constexpr const char* TrwaLaczenie =
    "Trwa łączenie...";
// Nie udało się nawiązać połączenia
inline constexpr const char* NieUdaloSiePolaczyc =
    "Nie udało się nawiązać połączenia";
// Połączenie nawiązane poprawnie
inline constexpr const char* PolaczenieNawiazane =
    "Połączenie nawiązane poprawnie";
// Trwa autoryzacja...
inline constexpr const char* TrwaAutoryzacja =
    "Trwa autoryzacja...";
// Autoryzacja nie powiodła się
inline constexpr const char* AutoryzacjaNieudana =
    "Autoryzacja nie powiodła się";
// Autoryzacja przebiegła pomyślnie
inline constexpr const char* AutoryzacjaUdana =
    "Autoryzacja przebiegła pomyślnie";
// Odbiorca nr 
inline constexpr const char* OdbiorcaNr =
    "Odbiorca nr ";
// Wiadomość została wysłana poprawnie
inline constexpr const char* WiadomoscWyslana =
    "Wiadomość została wysłana poprawnie";
// Nie udało się wysłać wiadomości poprawnie
inline constexpr const char* WiadomoscNieWyslana =
    "Nie udało się wysłać wiadomości poprawnie";
// Trwa dokonywanie wpisu do archiwum...
inline constexpr const char* TrwaWpis =
    "Trwa dokonywanie wpisu do archiwum...";
// Wpis wykonano poprawnie
inline constexpr const char* WpisWykonany =
    "Wpis wykonano poprawnie";
// Trwa rozłączanie...
inline constexpr const char* TrwaRozlaczanie =
    "Trwa rozłączanie...";
// Rozłączono poprawnie
inline constexpr const char* Rozlaczono =
    "Rozłączono poprawnie";
// Nie udało się odczytać pliku z listą adresatów
inline constexpr const char* ListaNieodczytana =
    "Nie udało się odczytać pliku z listą adresatów";
// Nie udało się dokonać wpisu do archiwum
inline constexpr const char* WpisNieudany =
    "Nie udało się dokonać wpisu do archiwum";
// Nie udało się poprawnie rozłączyć
inline constexpr const char* RozlaczenieNieudane =
    "Nie udało się poprawnie rozłączyć";
// Nie podałeś ścieżki dostępu do pliku zawierającego listę adresatów !\n\rMożesz to zmienić korzystając z dialogu Konfiguracja.
inline constexpr const char* BrakSciezki =
    "Nie podałeś ścieżki dostępu do pliku zawierającego listę adresatów !\n\rMożesz to zmienić korzystając z dialogu Konfiguracja.";
// Plik zawierający listę adresatów podany w dialogu Konfiguracja nie istnieje !\n\rSprawdź czy podałeś poprawną ścieżkę dotępu.
inline constexpr const char* BrakPliku =
    "Plik zawierający listę adresatów podany w dialogu Konfiguracja nie istnieje !\n\rSprawdź czy podałeś poprawną ścieżkę dotępu.";
// Wiadomość zawierająca załącznik i posiadająca inny Typ kodowania niż ISO-8859-2 lub inny Typ zawartości niż Plain Text może być niepoprawnie wyświetlana przez niektóre programy pocztowe.\n\rDokonaj odpowiednich zmian w dialogu Konfiguracja
inline constexpr const char* ZalacznikNiezgodny =
    "Wiadomość zawierająca załącznik i posiadająca inny Typ kodowania niż ISO-8859-2 lub inny Typ zawartości niż Plain Text może być niepoprawnie wyświetlana przez niektóre programy pocztowe.\n\rDokonaj odpowiednich zmian w dialogu Konfiguracja";
// Plik zawierający listę adresatów podany w dialogu Konfiguracja zawiera bajt zerowy, więc nie jest plikiem tekstowym !\n\rSprawdź czy podałeś poprawną ścieżkę dostępu.
inline constexpr const char* ListaZBajtemZerowym =
    "Plik zawierający listę adresatów podany w dialogu Konfiguracja zawiera bajt zerowy, więc nie jest plikiem tekstowym !\n\rSprawdź czy podałeś poprawną ścieżkę dostępu.";
// Plik zawierający listę adresatów podany w dialogu Konfiguracja jest większy niż 64 MB !\n\rSprawdź czy podałeś poprawną ścieżkę dostępu.
inline constexpr const char* ListaZaDuza =
    "Plik zawierający listę adresatów podany w dialogu Konfiguracja jest większy niż 64 MB !\n\rSprawdź czy podałeś poprawną ścieżkę dostępu.";
// Wskazany plik załącznika nie istnieje !   (the attachment dialog's own words)
inline constexpr const char* ZalacznikNieIstnieje =
    "Wskazany plik załącznika nie istnieje !";
// Plik będący załącznikiem musi być mniejszy niż 100 KB   (the attachment dialog's own words)
inline constexpr const char* ZalacznikZaDuzy =
    "Plik będący załącznikiem musi być mniejszy niż 100 KB";
// Pominięto: ten adres już otrzymał wiadomość
inline constexpr const char* PowtorzonyPominiety =
    "Pominięto: ten adres już otrzymał wiadomość";
// niepewne, nie wysłano ponownie (the results file's reason)
inline constexpr const char* NiepewneBezPonowienia =
    "niepewne, nie wysłano ponownie";
// ten adres już otrzymał wiadomość (the results file's reason)
inline constexpr const char* PowtorzonyWyniki =
    "ten adres już otrzymał wiadomość";
// Temat: 
inline constexpr const char* ArchiwumTemat =
    "Temat: ";
// Data: 
inline constexpr const char* ArchiwumData =
    "Data: ";
// Treść: 
inline constexpr const char* ArchiwumTresc =
    "Treść: ";
// Pola wiadomości nie dają się wypełnić:
inline constexpr const char* PolaNiewypelnione =
    "Pola wiadomości nie dają się wypełnić:";

// The lines that follow a failure line with the reason: the server's own
// words, the socket error, or the wait that ran out of time.
// Odpowiedź serwera: 
inline constexpr const char* OdpowiedzSerwera =
    "Odpowiedź serwera: ";
// Błąd połączenia: 
inline constexpr const char* BladPolaczenia =
    "Błąd połączenia: ";
// Przekroczono limit czasu (
inline constexpr const char* LimitCzasu =
    "Przekroczono limit czasu (";
//  s): 
inline constexpr const char* LimitCzasuSekund =
    " s): ";
// serwer nie przyjął połączenia
inline constexpr const char* CzekanoPolaczenie =
    "serwer nie przyjął połączenia";
// brak odpowiedzi na STARTTLS
inline constexpr const char* CzekanoStartTls =
    "brak odpowiedzi na STARTTLS";
// serwer nie przysłał powitania
inline constexpr const char* CzekanoPowitanie =
    "serwer nie przysłał powitania";
// brak odpowiedzi na EHLO/HELO
inline constexpr const char* CzekanoHello =
    "brak odpowiedzi na EHLO/HELO";
// brak odpowiedzi podczas logowania (AUTH)
inline constexpr const char* CzekanoAuth =
    "brak odpowiedzi podczas logowania (AUTH)";
// brak odpowiedzi na RSET
inline constexpr const char* CzekanoRset =
    "brak odpowiedzi na RSET";
// brak odpowiedzi na MAIL FROM
inline constexpr const char* CzekanoMail =
    "brak odpowiedzi na MAIL FROM";
// brak odpowiedzi na RCPT TO
inline constexpr const char* CzekanoRcpt =
    "brak odpowiedzi na RCPT TO";
// brak odpowiedzi na DATA
inline constexpr const char* CzekanoData =
    "brak odpowiedzi na DATA";
// serwer nie przyjmował treści wiadomości
inline constexpr const char* CzekanoBlok =
    "serwer nie przyjmował treści wiadomości";
// brak potwierdzenia przyjęcia wiadomości (odpowiedzi na „.”)
inline constexpr const char* CzekanoKoniec =
    "brak potwierdzenia przyjęcia wiadomości (odpowiedzi na „.”)";
// Odpowiedź serwera dłuższa niż 1000 wierszy lub 64 KB
inline constexpr const char* OdpowiedzZaDluga =
    "Odpowiedź serwera dłuższa niż 1000 wierszy lub 64 KB";
// Błąd protokołu: wiersz odpowiedzi serwera dłuższy niż 16 KB
inline constexpr const char* WierszOdpowiedziZaDlugi =
    "Błąd protokołu: wiersz odpowiedzi serwera dłuższy niż 16 KB";
// Serwer zamknął połączenie
inline constexpr const char* SerwerZamknal =
    "Serwer zamknął połączenie";
// Błąd: 
inline constexpr const char* Blad =
    "Błąd: ";

// Lines of a run that passes over refusals, is stopped, or leaves a results
// file to look at.
// Pominięto: wiersz nie zawiera adresu
inline constexpr const char* PominietoWiersz =
    "Pominięto: wiersz nie zawiera adresu";
// Wysyłkę przerwano na życzenie użytkownika
inline constexpr const char* Przerwano =
    "Wysyłkę przerwano na życzenie użytkownika";
// Wyniki zapisano w pliku: 
inline constexpr const char* PlikWynikow =
    "Wyniki zapisano w pliku: ";
// Nie udało się zapisać pliku z wynikami: 
inline constexpr const char* PlikWynikowNieudany =
    "Nie udało się zapisać pliku z wynikami: ";
// Wysłano: 
inline constexpr const char* Podsumowanie =
    "Wysłano: ";
// , odrzucono: 
inline constexpr const char* PodsumowanieOdrzucono =
    ", odrzucono: ";
// , odroczono: 
inline constexpr const char* PodsumowanieOdroczono =
    ", odroczono: ";
// , niepewne: 
inline constexpr const char* PodsumowanieNiepewne =
    ", niepewne: ";
// , pominięto: 
inline constexpr const char* PodsumowaniePominieto =
    ", pominięto: ";

// Retries, resuming and the pace limit.
// Ponowna próba za 
inline constexpr const char* PonownaProba =
    "Ponowna próba za ";
//  s (o 
inline constexpr const char* PonownaProbaO =
    " s (o ";
// Wznowienie przerwanej wysyłki: pominięto wiersze już obsłużone: 
inline constexpr const char* Wznowienie =
    "Wznowienie przerwanej wysyłki: pominięto wiersze już obsłużone: ";
// Ponowne uruchomienie tej wysyłki wyśle wiadomość tylko do pozostałych adresatów
inline constexpr const char* JakWznowic =
    "Ponowne uruchomienie tej wysyłki wyśle wiadomość tylko do pozostałych adresatów";
// Tempo: 
inline constexpr const char* TempoLinia =
    "Tempo: ";
//  wiad./min, przewidywany koniec o 
inline constexpr const char* TempoKoniec =
    " wiad./min, przewidywany koniec o ";

// One run of a mailing at a time, and a record of every send.
// Ta sama wysyłka (ta sama wiadomość do tej samej listy) trwa już w innym oknie lub programie. Poczekaj, aż się skończy.
inline constexpr const char* WysylkaTrwa =
    "Ta sama wysyłka (ta sama wiadomość do tej samej listy) trwa już w innym oknie lub programie. Poczekaj, aż się skończy.";
// Nie można utworzyć pliku blokady wysyłki: 
inline constexpr const char* BlokadaNieudana =
    "Nie można utworzyć pliku blokady wysyłki: ";
// Nie można zapisać pliku wyników 
inline constexpr const char* WynikiNieZapisane =
    "Nie można zapisać pliku wyników ";
// Nie odczytano wierszy pliku wyników (numery wierszy pliku): 
inline constexpr const char* ZepsuteWiersze =
    "Nie odczytano wierszy pliku wyników (numery wierszy pliku): ";
//  i innych: 
inline constexpr const char* ZepsuteWierszeInnych =
    " i innych: ";
// ; ich adresatów uznano za niepewnych
inline constexpr const char* ZepsuteWierszeNiepewne =
    "; ich adresatów uznano za niepewnych";
// Serwer nie przyjmuje poczty od tego nadawcy lub bez logowania, więc wysyłkę przerwano. Sprawdź adres nadawcy i logowanie.
inline constexpr const char* OdmowaNadawcy =
    "Serwer nie przyjmuje poczty od tego nadawcy lub bez logowania, więc wysyłkę przerwano. Sprawdź adres nadawcy i logowanie.";

// Addresses beyond ASCII.
// Serwer nie oferuje SMTPUTF8: nie można wysłać na adres z literami spoza ASCII przed @
inline constexpr const char* BezSmtpUtf8 =
    "Serwer nie oferuje SMTPUTF8: nie można wysłać na adres z literami spoza ASCII przed @";

// A signature that has no place in the body.
// Nie dodano sygnaturki: treść XML lub SGML nie kończy się znacznikiem zamykającym element główny
inline constexpr const char* SygnaturaBezMiejsca =
    "Nie dodano sygnaturki: treść XML lub SGML nie kończy się znacznikiem zamykającym element główny";

// The do-not-send list.
// Lista „nie wysyłać” (plik NieWysylac.csv w katalogu ustawień) istnieje, ale nie daje się odczytać !\n\rSprawdź ten plik albo go usuń.
inline constexpr const char* NieWysylacNieodczytana =
    "Lista „nie wysyłać” (plik NieWysylac.csv w katalogu ustawień) istnieje, ale nie daje się odczytać !\n\rSprawdź ten plik albo go usuń.";
// Pominięto adresatów z listy „nie wysyłać”: 
inline constexpr const char* NieWysylacPominieto =
    "Pominięto adresatów z listy „nie wysyłać”: ";
// Wszyscy adresaci są na liście „nie wysyłać”: nic nie wysłano
inline constexpr const char* NieWysylacWszyscy =
    "Wszyscy adresaci są na liście „nie wysyłać”: nic nie wysłano";
// Pominięto: adres jest na liście „nie wysyłać”
inline constexpr const char* NieWysylacLinia =
    "Pominięto: adres jest na liście „nie wysyłać”";
// lista nie wysyłać (the results file's reason)
inline constexpr const char* NieWysylacWyniki =
    "lista nie wysyłać";
// Lista „nie wysyłać”: pominięto nieczytelne wiersze pliku: 
inline constexpr const char* NieWysylacBledne =
    "Lista „nie wysyłać”: pominięto nieczytelne wiersze pliku: ";
} // namespace Komunikat
