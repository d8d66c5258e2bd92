#pragma once
// The command-line program's own texts, Windows-1250 bytes like every text
// of the run; they are converted to the terminal's encoding on output.

namespace TekstCli {
// Użycie: listowiec-cli [--dir KATALOG] [--body PLIK] [--subject TEKST] [--port N] ...
inline constexpr const char* Uzycie =
    "U\xBFycie: listowiec-cli [--dir KATALOG] [--body PLIK] [--subject TEKST] [--port N]\n"
    "                     [--dry-run KATALOG] [--preview N] [--connections N]\n"
    "                     [--timeout S] [--keep-going] [--rate N] [--all]\n"
    "                     [--resend-in-doubt]\n"
    "                     [--security TRYB] [--trust-fingerprint SHA256]\n"
    "                     [--auth METODA] [--allow-clear-password]\n"
    "                     [--token-command POLECENIE]\n"
    "Wysy\xB3" "a wiadomo\x9C\xE6 osobno do ka\xBF" "dego wiersza pliku adresat\xF3w, tak jak przycisk\n"
    "\x84Wy\x9Clij\x94 w oknie Listowca, z tymi samymi ustawieniami. Gdy plik adresat\xF3w jest\n"
    "tabel\xB9 CSV z kolumn\xB9 \x84" "email\x94, pola {{kolumna}} w temacie, tre\x9C" "ci i podpisie\n"
    "dostaj\xB9 warto\x9C" "ci z wiersza ka\xBF" "dego odbiorcy.\n"
    "\n"
    "  --dir KATALOG    katalog z plikami Listowiec.ini, Archiwum.txt i Koniec.wav\n"
    "                   (domy\x9Clnie ten sam, kt\xF3rego u\xBFywa okno programu)\n"
    "  --body PLIK      tre\x9C\xE6 wiadomo\x9C" "ci z pliku tekstowego w UTF-8 lub Windows-1250;\n"
    "                   \x84-\x94 czyta j\xB9 ze standardowego wej\x9C" "cia (domy\x9Clnie pusta)\n"
    "  --subject TEKST  temat wiadomo\x9C" "ci (domy\x9Clnie Temat z sekcji Glowna pliku INI)\n"
    "  --port N         port serwera SMTP, od 1 do 65535 (domy\x9Clnie 25)\n"
    "                   (bez tej opcji: Port z sekcji Polaczenie pliku INI)\n"
    "  --security TRYB  none, starttls lub tls: bez szyfrowania, STARTTLS (zwykle\n"
    "                   port 587) albo TLS od pierwszego bajtu (zwykle port 465);\n"
    "                   bez --port i bez portu w pliku INI - zwyk\xB3y port trybu\n"
    "  --trust-fingerprint SHA256\n"
    "                   ufa certyfikatowi serwera o tym odcisku SHA-256 mimo\n"
    "                   nieudanego sprawdzenia (tylko dla tego serwera i portu)\n"
    "  --auth METODA    auto, plain, login, xoauth2 lub oauthbearer: spos\xF3" "b logowania\n"
    "                   (auto: PLAIN, gdy serwer go oferuje, inaczej LOGIN; xoauth2\n"
    "                   i oauthbearer bior\xB9 token z polecenia PolecenieTokenu z pliku INI;\n"
    "                   domy\x9Clnie Logowanie z sekcji Polaczenie pliku INI)\n"
    "  --allow-clear-password\n"
    "                   pozwala wys\xB3" "a\xE6 has\xB3o bez szyfrowania do serwera spoza\n"
    "                   tego komputera (inaczej wysy\xB3ka ko\xF1" "czy si\xEA przed logowaniem)\n"
    "  --token-command POLECENIE\n"
    "                   polecenie wypisuj\xB9" "ce token dost\xEApu (xoauth2, oauthbearer),\n"
    "                   uruchamiane bez pow\xB3oki; s\xB3owa ze spacj\xB9 ujmij w cudzys\xB3\xF3w\n"
    "                   (domy\x9Clnie PolecenieTokenu z sekcji Polaczenie pliku INI)\n"
    "  --dry-run KATALOG\n"
    "                   zapisuje ka\xBF" "d\xB9 wiadomo\x9C\xE6 jako plik 0001.eml, 0002.eml...\n"
    "                   w KATALOGU zamiast j\xB9 wys\xB3" "a\xE6 (z niczym si\xEA nie \xB3\xB9" "czy)\n"
    "  --preview N      wypisuje wiadomo\x9C\xE6 dla odbiorcy nr N (z niczym si\xEA nie \xB3\xB9" "czy)\n"
    "  --connections N  liczba po\xB3\xB9" "cze\xF1 z serwerem naraz, od 1 do 10\n"
    "                   (domy\x9Clnie z ustawie\xF1 programu, zwykle 1)\n"
    "  --timeout S      limit ka\xBF" "dego oczekiwania na odpowied\x9F serwera lub na zapis,\n"
    "                   liczony od pocz\xB9tku oczekiwania, w sekundach (0 - bez limitu;\n"
    "                   domy\x9Clnie LimitCzasu z pliku INI, a bez niego limity RFC 5321)\n"
    "  --keep-going     po odrzuceniu adresu zapisuje to i wysy\xB3" "a dalej (kod wyj\x9C" "cia 0 tylko,\n"
    "                   gdy wszyscy adresaci dostali wiadomo\x9C\xE6, inaczej 1)\n"
    "  --rate N         najwy\xBF" "ej N wiadomo\x9C" "ci na minut\xEA (0 - bez ogranicze\xF1;\n"
    "                   domy\x9Clnie Tempo z pliku INI)\n"
    "  --all            wysy\xB3" "a do wszystkich od nowa, tak\xBF" "e gdy poprzednia wysy\xB3ka\n"
    "                   tej samej wiadomo\x9C" "ci do tej samej listy zosta\xB3" "a przerwana\n"
    "                   (domy\x9Clnie wysy\xB3" "a tylko do pozosta\xB3ych adresat\xF3w)\n"
    "  --resend-in-doubt  przy wznowieniu wysy\xB3" "a ponownie tak\xBF" "e do adresat\xF3w, kt\xF3rych\n"
    "                   wiadomo\x9C\xE6 mog\xB3" "a ju\xBF dotrze\xE6 (po\xB3\xB9" "czenie zerwane przed odpowiedzi\xB9)\n"
    "  --help           wy\x9Cwietla ten opis\n"
    "  --version        wy\x9Cwietla numer wersji\n"
    "\n"
    "Ka\xBF" "dy wiersz stanu trafia na standardowe wyj\x9C" "cie, komunikat o b\xB3\xEA" "dzie ustawie\xF1\n"
    "na standardowe wyj\x9C" "cie b\xB3\xEA" "d\xF3w. Kod wyj\x9C" "cia: 0 - wysy\xB3ka dosz\xB3" "a do ko\xF1" "ca;\n"
    "1 - nie uda\xB3o si\xEA po\xB3\xB9" "czy\xE6, zalogowa\xE6 lub wys\xB3" "a\xE6 wiadomo\x9C" "ci; 2 - ustawienia\n"
    "lub wiersz polece\xF1 s\xB9 b\xB3\xEA" "dne. Program niczego nie zapisuje w Listowiec.ini.\n"
    "Ctrl-C (SIGINT) lub SIGTERM ko\xF1" "czy wysy\xB3k\xEA po bie\xBF\xB9" "cej wiadomo\x9C" "ci (kod 130 lub 143);\n"
    "drugie Ctrl-C ko\xF1" "czy program natychmiast. Wynik ka\xBF" "dego wiersza trafia do pliku\n"
    "\x84Wyniki \x85.csv\x94 obok Archiwum.txt.\n";
// --auth przyjmuje auto, plain, login, xoauth2 lub oauthbearer: 
inline constexpr const char* ZlaMetodaLogowania =
    "--auth przyjmuje auto, plain, login, xoauth2 lub oauthbearer: ";
// hasło jest w portfelu systemowym, ale portfel nie odpowiada albo go nie zawiera; logowanie bez hasła
inline constexpr const char* BrakPortfela =
    "has\xB3o jest w portfelu systemowym, ale portfel nie odpowiada albo go nie zawiera; logowanie bez has\xB3" "a";
// nieznana opcja: 
inline constexpr const char* NieznanaOpcja =
    "nieznana opcja: ";
// nieoczekiwany argument: 
inline constexpr const char* NadmiarowyArgument =
    "nieoczekiwany argument: ";
// brak wartości opcji 
inline constexpr const char* BrakWartosci =
    "brak warto\x9C" "ci opcji ";
// port musi być liczbą od 1 do 65535: 
inline constexpr const char* ZlyPort =
    "port musi by\xE6 liczb\xB9 od 1 do 65535: ";
// liczba połączeń musi być liczbą od 1 do 10: 
inline constexpr const char* ZlaLiczbaPolaczen =
    "liczba po\xB3\xB9" "cze\xF1 musi by\xE6 liczb\xB9 od 1 do 10: ";
// katalog nie istnieje: 
inline constexpr const char* BrakKatalogu =
    "katalog nie istnieje: ";
// nie można ustalić katalogu programu
inline constexpr const char* BrakKataloguProgramu =
    "nie mo\xBFna ustali\xE6 katalogu programu";
// nie można odczytać treści z pliku: 
inline constexpr const char* TrescNieodczytana =
    "nie mo\xBFna odczyta\xE6 tre\x9C" "ci z pliku: ";
// nie można odczytać treści ze standardowego wejścia
inline constexpr const char* TrescZWejscia =
    "nie mo\xBFna odczyta\xE6 tre\x9C" "ci ze standardowego wej\x9C" "cia";
// temat zawiera znaki, których nie ma w Windows-1250
inline constexpr const char* TematNiekodowalny =
    "temat zawiera znaki, kt\xF3rych nie ma w Windows-1250";
// temat nie może zawierać znaków końca wiersza
inline constexpr const char* TematWieloliniowy =
    "temat nie mo\xBF" "e zawiera\xE6 znak\xF3w ko\xF1" "ca wiersza";
// nie udało się przygotować wiadomości: 
inline constexpr const char* WiadomoscNieprzygotowana =
    "nie uda\xB3o si\xEA przygotowa\xE6 wiadomo\x9C" "ci: ";
// numer odbiorcy musi być liczbą od 1: 
inline constexpr const char* ZlyNumerOdbiorcy =
    "numer odbiorcy musi by\xE6 liczb\xB9 od 1: ";
// nie ma odbiorcy o tym numerze; odbiorców jest 
inline constexpr const char* BrakOdbiorcy =
    "nie ma odbiorcy o tym numerze; odbiorc\xF3w jest ";
// nie można odczytać pliku adresatów
inline constexpr const char* ListaNieodczytana =
    "nie mo\xBFna odczyta\xE6 pliku adresat\xF3w";
// pola wiadomości nie dają się wypełnić:
inline constexpr const char* PolaNiewypelnione =
    "pola wiadomo\x9C" "ci nie daj\xB9 si\xEA wype\xB3ni\xE6:";
// nie można zapisać wiadomości w katalogu: 
inline constexpr const char* ProbaNiezapisana =
    "nie mo\xBFna zapisa\xE6 wiadomo\x9C" "ci w katalogu: ";
// Zapisane wiadomości: 
inline constexpr const char* ProbaZapisana =
    "Zapisane wiadomo\x9C" "ci: ";
// pominięty, bo nie da się odczytać jego adresu: odbiorca nr 
inline constexpr const char* OdbiorcaPominiety =
    "pomini\xEAty, bo nie da si\xEA odczyta\xE6 jego adresu: odbiorca nr ";
// nie można odczytać pliku ustawień: 
inline constexpr const char* UstawieniaNieodczytane =
    "nie mo\xBFna odczyta\xE6 pliku ustawie\xF1: ";
// uwaga: treść zawiera znaki, których nie ma w Windows-1250; zostaną wysłane jako "?": 
inline constexpr const char* TrescNiereprezentowalna =
    "uwaga: tre\x9C\xE6 zawiera znaki, kt\xF3rych nie ma w Windows-1250; zostan\xB9 wys\xB3" "ane jako \"?\": ";
// uwaga: plik adresatów zawiera znaki, których nie ma w Windows-1250; zostaną zastąpione: 
inline constexpr const char* ListaNiereprezentowalna =
    "uwaga: plik adresat\xF3w zawiera znaki, kt\xF3rych nie ma w Windows-1250; zostan\xB9 zast\xB9pione: ";
// limit czasu musi być liczbą sekund od 0 do 3600: 
inline constexpr const char* ZlyLimitCzasu =
    "limit czasu musi by\xE6 liczb\xB9 sekund od 0 do 3600: ";
// tempo musi być liczbą od 0 do 100000: 
inline constexpr const char* ZleTempo =
    "tempo musi by\xE6 liczb\xB9 od 0 do 100000: ";
// wznawiam przerwaną wysyłkę: otrzymało ją już 
inline constexpr const char* Wznawiam =
    "wznawiam przerwan\xB9 wysy\xB3k\xEA: otrzyma\xB3o j\xB9 ju\xBF ";
// , pozostało 
inline constexpr const char* Wznawiam2 =
    ", pozosta\xB3o ";
//  (--all wysyła do wszystkich od nowa)
inline constexpr const char* Wznawiam3 =
    " (--all wysy\xB3" "a do wszystkich od nowa)";
// ta wysyłka została już wykonana do końca (
inline constexpr const char* Ukonczona =
    "ta wysy\xB3ka zosta\xB3" "a ju\xBF wykonana do ko\xF1" "ca (";
// ); nic nie wysyłam (--all wysyła do wszystkich od nowa)
inline constexpr const char* Ukonczona2 =
    "); nic nie wysy\xB3" "am (--all wysy\xB3" "a do wszystkich od nowa)";
// tych adresatów wiadomość mogła już dotrzeć; pomijam ich (--resend-in-doubt wysyła ponownie):
inline constexpr const char* Niepewni =
    "tych adresat\xF3w wiadomo\x9C\xE6 mog\xB3" "a ju\xBF dotrze\xE6; pomijam ich (--resend-in-doubt wysy\xB3" "a ponownie):";
// tych adresatów wiadomość mogła już dotrzeć; wysyłam ponownie:
inline constexpr const char* Niepewni2 =
    "tych adresat\xF3w wiadomo\x9C\xE6 mog\xB3" "a ju\xBF dotrze\xE6; wysy\xB3" "am ponownie:";
// --security przyjmuje none, starttls lub tls: 
inline constexpr const char* ZlyTrybBezpieczenstwa =
    "--security przyjmuje none, starttls lub tls: ";
// odcisk SHA-256 to 32 bajty szesnastkowo (AB:CD:... lub ABCD...):
inline constexpr const char* ZlyOdcisk =
    "odcisk SHA-256 to 32 bajty szesnastkowo (AB:CD:... lub ABCD...):";
} // namespace TekstCli
