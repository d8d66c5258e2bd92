#pragma once
// The mailing run's fixed Polish texts, Windows-1250 bytes. The status lines
// are what users and their habits know, so they never change wording.

namespace Komunikat {
// Trwa łączenie...
inline constexpr const char* TrwaLaczenie =
    "Trwa \xB3\xB9" "czenie...";
// Nie udało się nawiązać połączenia
inline constexpr const char* NieUdaloSiePolaczyc =
    "Nie uda\xB3o si\xEA nawi\xB9za\xE6 po\xB3\xB9" "czenia";
// Połączenie nawiązane poprawnie
inline constexpr const char* PolaczenieNawiazane =
    "Po\xB3\xB9" "czenie nawi\xB9zane poprawnie";
// Trwa autoryzacja...
inline constexpr const char* TrwaAutoryzacja =
    "Trwa autoryzacja...";
// Autoryzacja nie powiodła się
inline constexpr const char* AutoryzacjaNieudana =
    "Autoryzacja nie powiod\xB3" "a si\xEA";
// Autoryzacja przebiegła pomyślnie
inline constexpr const char* AutoryzacjaUdana =
    "Autoryzacja przebieg\xB3" "a pomy\x9Clnie";
// Odbiorca nr 
inline constexpr const char* OdbiorcaNr =
    "Odbiorca nr ";
// Wiadomość została wysłana poprawnie
inline constexpr const char* WiadomoscWyslana =
    "Wiadomo\x9C\xE6 zosta\xB3" "a wys\xB3" "ana poprawnie";
// Nie udało się wysłać wiadomości poprawnie
inline constexpr const char* WiadomoscNieWyslana =
    "Nie uda\xB3o si\xEA wys\xB3" "a\xE6 wiadomo\x9C" "ci poprawnie";
// Trwa dokonywanie wpisu do archiwum...
inline constexpr const char* TrwaWpis =
    "Trwa dokonywanie wpisu do archiwum...";
// Wpis wykonano poprawnie
inline constexpr const char* WpisWykonany =
    "Wpis wykonano poprawnie";
// Trwa rozłączanie...
inline constexpr const char* TrwaRozlaczanie =
    "Trwa roz\xB3\xB9" "czanie...";
// Rozłączono poprawnie
inline constexpr const char* Rozlaczono =
    "Roz\xB3\xB9" "czono poprawnie";
// Nie udało się odczytać pliku z listą adresatów
inline constexpr const char* ListaNieodczytana =
    "Nie uda\xB3o si\xEA odczyta\xE6 pliku z list\xB9 adresat\xF3w";
// Nie udało się dokonać wpisu do archiwum
inline constexpr const char* WpisNieudany =
    "Nie uda\xB3o si\xEA dokona\xE6 wpisu do archiwum";
// Nie udało się poprawnie rozłączyć
inline constexpr const char* RozlaczenieNieudane =
    "Nie uda\xB3o si\xEA poprawnie roz\xB3\xB9" "czy\xE6";
// Nie podałeś ścieżki dostępu do pliku zawierającego listę adresatów !\n\rMożesz to zmienić korzystając z dialogu Konfiguracja.
inline constexpr const char* BrakSciezki =
    "Nie poda\xB3" "e\x9C \x9C" "cie\xBFki dost\xEApu do pliku zawieraj\xB9" "cego list\xEA adresat\xF3w !\n\rMo\xBF" "esz to zmieni\xE6 korzystaj\xB9" "c z dialogu Konfiguracja.";
// Plik zawierający listę adresatów podany w dialogu Konfiguracja nie istnieje !\n\rSprawdź czy podałeś poprawną ścieżkę dotępu.
inline constexpr const char* BrakPliku =
    "Plik zawieraj\xB9" "cy list\xEA adresat\xF3w podany w dialogu Konfiguracja nie istnieje !\n\rSprawd\x9F czy poda\xB3" "e\x9C poprawn\xB9 \x9C" "cie\xBFk\xEA dot\xEApu.";
// Wiadomość zawierająca załącznik i posiadająca inny Typ kodowania niż ISO-8859-2 lub inny Typ zawartości niż Plain Text może być niepoprawnie wyświetlana przez niektóre programy pocztowe.\n\rDokonaj odpowiednich zmian w dialogu Konfiguracja
inline constexpr const char* ZalacznikNiezgodny =
    "Wiadomo\x9C\xE6 zawieraj\xB9" "ca za\xB3\xB9" "cznik i posiadaj\xB9" "ca inny Typ kodowania ni\xBF ISO-8859-2 lub inny Typ zawarto\x9C" "ci ni\xBF Plain Text mo\xBF" "e by\xE6 niepoprawnie wy\x9Cwietlana przez niekt\xF3re programy pocztowe.\n\rDokonaj odpowiednich zmian w dialogu Konfiguracja";
// Plik zawierający listę adresatów podany w dialogu Konfiguracja zawiera bajt zerowy, więc nie jest plikiem tekstowym !\n\rSprawdź czy podałeś poprawną ścieżkę dostępu.
inline constexpr const char* ListaZBajtemZerowym =
    "Plik zawieraj\xB9" "cy list\xEA adresat\xF3w podany w dialogu Konfiguracja zawiera bajt zerowy, wi\xEA" "c nie jest plikiem tekstowym !\n\rSprawd\x9F czy poda\xB3" "e\x9C poprawn\xB9 \x9C" "cie\xBFk\xEA dost\xEApu.";
// Plik zawierający listę adresatów podany w dialogu Konfiguracja jest większy niż 64 MB !\n\rSprawdź czy podałeś poprawną ścieżkę dostępu.
inline constexpr const char* ListaZaDuza =
    "Plik zawieraj\xB9" "cy list\xEA adresat\xF3w podany w dialogu Konfiguracja jest wi\xEAkszy ni\xBF 64 MB !\n\rSprawd\x9F czy poda\xB3" "e\x9C poprawn\xB9 \x9C" "cie\xBFk\xEA dost\xEApu.";
// Wskazany plik załącznika nie istnieje !   (the attachment dialog's own words)
inline constexpr const char* ZalacznikNieIstnieje =
    "Wskazany plik za\xB3\xB9" "cznika nie istnieje !";
// Plik będący załącznikiem musi być mniejszy niż 100 KB   (the attachment dialog's own words)
inline constexpr const char* ZalacznikZaDuzy =
    "Plik b\xEA" "d\xB9" "cy za\xB3\xB9" "cznikiem musi by\xE6 mniejszy ni\xBF 100 KB";
// Pominięto: ten adres już otrzymał wiadomość
inline constexpr const char* PowtorzonyPominiety =
    "Pomini\xEAto: ten adres ju\xBF otrzyma\xB3 wiadomo\x9C\xE6";
// niepewne, nie wysłano ponownie (the results file's reason)
inline constexpr const char* NiepewneBezPonowienia =
    "niepewne, nie wys\xB3" "ano ponownie";
// ten adres już otrzymał wiadomość (the results file's reason)
inline constexpr const char* PowtorzonyWyniki =
    "ten adres ju\xBF otrzyma\xB3 wiadomo\x9C\xE6";
// Temat: 
inline constexpr const char* ArchiwumTemat =
    "Temat: ";
// Data: 
inline constexpr const char* ArchiwumData =
    "Data: ";
// Treść: 
inline constexpr const char* ArchiwumTresc =
    "Tre\x9C\xE6: ";
// Pola wiadomości nie dają się wypełnić:
inline constexpr const char* PolaNiewypelnione =
    "Pola wiadomo\x9C" "ci nie daj\xB9 si\xEA wype\xB3ni\xE6:";

// The lines that follow a failure line with the reason: the server's own
// words, the socket error, or the wait that ran out of time.
// Odpowiedź serwera: 
inline constexpr const char* OdpowiedzSerwera =
    "Odpowied\x9F serwera: ";
// Błąd połączenia: 
inline constexpr const char* BladPolaczenia =
    "B\xB3\xB9" "d po\xB3\xB9" "czenia: ";
// Przekroczono limit czasu (
inline constexpr const char* LimitCzasu =
    "Przekroczono limit czasu (";
//  s): 
inline constexpr const char* LimitCzasuSekund =
    " s): ";
// serwer nie przyjął połączenia
inline constexpr const char* CzekanoPolaczenie =
    "serwer nie przyj\xB9\xB3 po\xB3\xB9" "czenia";
// brak odpowiedzi na STARTTLS
inline constexpr const char* CzekanoStartTls =
    "brak odpowiedzi na STARTTLS";
// serwer nie przysłał powitania
inline constexpr const char* CzekanoPowitanie =
    "serwer nie przys\xB3" "a\xB3 powitania";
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
    "serwer nie przyjmowa\xB3 tre\x9C" "ci wiadomo\x9C" "ci";
// brak potwierdzenia przyjęcia wiadomości (odpowiedzi na „.”)
inline constexpr const char* CzekanoKoniec =
    "brak potwierdzenia przyj\xEA" "cia wiadomo\x9C" "ci (odpowiedzi na \x84.\x94)";
// Odpowiedź serwera dłuższa niż 1000 wierszy lub 64 KB
inline constexpr const char* OdpowiedzZaDluga =
    "Odpowied\x9F serwera d\xB3u\xBFsza ni\xBF 1000 wierszy lub 64 KB";
// Błąd protokołu: wiersz odpowiedzi serwera dłuższy niż 16 KB
inline constexpr const char* WierszOdpowiedziZaDlugi =
    "B\xB3\xB9" "d protoko\xB3u: wiersz odpowiedzi serwera d\xB3u\xBFszy ni\xBF 16 KB";
// Serwer zamknął połączenie
inline constexpr const char* SerwerZamknal =
    "Serwer zamkn\xB9\xB3 po\xB3\xB9" "czenie";
// Błąd: 
inline constexpr const char* Blad =
    "B\xB3\xB9" "d: ";

// Lines of a run that passes over refusals, is stopped, or leaves a results
// file to look at.
// Pominięto: wiersz nie zawiera adresu
inline constexpr const char* PominietoWiersz =
    "Pomini\xEAto: wiersz nie zawiera adresu";
// Wysyłkę przerwano na życzenie użytkownika
inline constexpr const char* Przerwano =
    "Wysy\xB3k\xEA przerwano na \xBFyczenie u\xBFytkownika";
// Wyniki zapisano w pliku: 
inline constexpr const char* PlikWynikow =
    "Wyniki zapisano w pliku: ";
// Nie udało się zapisać pliku z wynikami: 
inline constexpr const char* PlikWynikowNieudany =
    "Nie uda\xB3o si\xEA zapisa\xE6 pliku z wynikami: ";
// Wysłano: 
inline constexpr const char* Podsumowanie =
    "Wys\xB3" "ano: ";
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
    ", pomini\xEAto: ";

// Retries, resuming and the pace limit.
// Ponowna próba za 
inline constexpr const char* PonownaProba =
    "Ponowna pr\xF3" "ba za ";
//  s (o 
inline constexpr const char* PonownaProbaO =
    " s (o ";
// Wznowienie przerwanej wysyłki: pominięto wiersze już obsłużone: 
inline constexpr const char* Wznowienie =
    "Wznowienie przerwanej wysy\xB3ki: pomini\xEAto wiersze ju\xBF obs\xB3u\xBFone: ";
// Ponowne uruchomienie tej wysyłki wyśle wiadomość tylko do pozostałych adresatów
inline constexpr const char* JakWznowic =
    "Ponowne uruchomienie tej wysy\xB3ki wy\x9Cle wiadomo\x9C\xE6 tylko do pozosta\xB3ych adresat\xF3w";
// Tempo: 
inline constexpr const char* TempoLinia =
    "Tempo: ";
//  wiad./min, przewidywany koniec o 
inline constexpr const char* TempoKoniec =
    " wiad./min, przewidywany koniec o ";

// One run of a mailing at a time, and a record of every send.
// Ta sama wysyłka (ta sama wiadomość do tej samej listy) trwa już w innym oknie lub programie. Poczekaj, aż się skończy.
inline constexpr const char* WysylkaTrwa =
    "Ta sama wysy\xB3ka (ta sama wiadomo\x9C\xE6 do tej samej listy) trwa ju\xBF w innym oknie lub programie. Poczekaj, a\xBF si\xEA sko\xF1" "czy.";
// Nie można utworzyć pliku blokady wysyłki: 
inline constexpr const char* BlokadaNieudana =
    "Nie mo\xBFna utworzy\xE6 pliku blokady wysy\xB3ki: ";
// Nie można zapisać pliku wyników 
inline constexpr const char* WynikiNieZapisane =
    "Nie mo\xBFna zapisa\xE6 pliku wynik\xF3w ";
// Nie odczytano wierszy pliku wyników (numery wierszy pliku): 
inline constexpr const char* ZepsuteWiersze =
    "Nie odczytano wierszy pliku wynik\xF3w (numery wierszy pliku): ";
//  i innych: 
inline constexpr const char* ZepsuteWierszeInnych =
    " i innych: ";
// ; ich adresatów uznano za niepewnych
inline constexpr const char* ZepsuteWierszeNiepewne =
    "; ich adresat\xF3w uznano za niepewnych";
// Serwer nie przyjmuje poczty od tego nadawcy lub bez logowania, więc wysyłkę przerwano. Sprawdź adres nadawcy i logowanie.
inline constexpr const char* OdmowaNadawcy =
    "Serwer nie przyjmuje poczty od tego nadawcy lub bez logowania, wi\xEA" "c wysy\xB3k\xEA przerwano. Sprawd\x9F adres nadawcy i logowanie.";

// Addresses beyond ASCII.
// Serwer nie oferuje SMTPUTF8: nie można wysłać na adres z literami spoza ASCII przed @
inline constexpr const char* BezSmtpUtf8 =
    "Serwer nie oferuje SMTPUTF8: nie mo\xBFna wys\xB3" "a\xE6 na adres z literami spoza ASCII przed @";

// A signature that has no place in the body.
// Nie dodano sygnaturki: treść XML lub SGML nie kończy się znacznikiem zamykającym element główny
inline constexpr const char* SygnaturaBezMiejsca =
    "Nie dodano sygnaturki: tre\x9C\xE6 XML lub SGML nie ko\xF1" "czy si\xEA znacznikiem zamykaj\xB9" "cym element g\xB3\xF3wny";
} // namespace Komunikat
