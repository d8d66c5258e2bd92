#pragma once
// The command-line program's own texts, UTF-8 like every text of the run;
// they are converted to the terminal's encoding on output.

namespace TekstCli {
// Użycie: listowiec-cli [--dir KATALOG] [--body PLIK] [--subject TEKST] [--port N] ...
inline constexpr const char* Uzycie =
    "Użycie: listowiec-cli [--dir KATALOG] [--body PLIK] [--subject TEKST] [--port N]\n"
    "                     [--dry-run KATALOG] [--preview N] [--connections N]\n"
    "                     [--timeout S] [--keep-going] [--rate N] [--all]\n"
    "                     [--resend-in-doubt] [--text-body PLIK]\n"
    "                     [--security TRYB] [--trust-fingerprint SHA256]\n"
    "                     [--auth METODA] [--allow-clear-password]\n"
    "                     [--token-command POLECENIE] [--do-not-send PLIK]\n"
    "       listowiec-cli [--dir KATALOG] [--do-not-send PLIK] --add-do-not-send PLIK\n"
    "Wysyła wiadomość osobno do każdego wiersza pliku adresatów, tak jak przycisk\n"
    "„Wyślij” w oknie Listowca, z tymi samymi ustawieniami. Gdy plik adresatów jest\n"
    "tabelą CSV z kolumną „email”, pola {{kolumna}} w temacie, treści i podpisie\n"
    "dostają wartości z wiersza każdego odbiorcy.\n"
    "\n"
    "  --dir KATALOG    katalog z plikami Listowiec.ini, Archiwum.txt i Koniec.wav\n"
    "                   (domyślnie ten sam, którego używa okno programu)\n"
    "  --body PLIK      treść wiadomości z pliku tekstowego w UTF-8 lub Windows-1250;\n"
    "                   „-” czyta ją ze standardowego wejścia (domyślnie pusta)\n"
    "  --text-body PLIK wersja tekstowa treści w HTML, z pliku jak --body: wiadomość\n"
    "                   idzie jako multipart/alternative, najpierw ten tekst, potem HTML\n"
    "                   (bez tej opcji tekst powstaje z HTML, gdy TekstObokHtml=1)\n"
    "  --subject TEKST  temat wiadomości (domyślnie Temat z sekcji Glowna pliku INI)\n"
    "  --port N         port serwera SMTP, od 1 do 65535 (domyślnie 25)\n"
    "                   (bez tej opcji: Port z sekcji Polaczenie pliku INI)\n"
    "  --security TRYB  none, starttls lub tls: bez szyfrowania, STARTTLS (zwykle\n"
    "                   port 587) albo TLS od pierwszego bajtu (zwykle port 465);\n"
    "                   bez --port i bez portu w pliku INI - zwykły port trybu\n"
    "  --trust-fingerprint SHA256\n"
    "                   ufa certyfikatowi serwera o tym odcisku SHA-256 mimo\n"
    "                   nieudanego sprawdzenia (tylko dla tego serwera i portu)\n"
    "  --auth METODA    auto, plain, login, xoauth2 lub oauthbearer: sposób logowania\n"
    "                   (auto: PLAIN, gdy serwer go oferuje, inaczej LOGIN; xoauth2\n"
    "                   i oauthbearer biorą token z polecenia PolecenieTokenu z pliku INI;\n"
    "                   domyślnie Logowanie z sekcji Polaczenie pliku INI)\n"
    "  --allow-clear-password\n"
    "                   pozwala wysłać hasło bez szyfrowania do serwera spoza\n"
    "                   tego komputera (inaczej wysyłka kończy się przed logowaniem)\n"
    "  --token-command POLECENIE\n"
    "                   polecenie wypisujące token dostępu (xoauth2, oauthbearer),\n"
    "                   uruchamiane bez powłoki; słowa ze spacją ujmij w cudzysłów\n"
    "                   (domyślnie PolecenieTokenu z sekcji Polaczenie pliku INI)\n"
    "  --dry-run KATALOG\n"
    "                   zapisuje każdą wiadomość jako plik 0001.eml, 0002.eml...\n"
    "                   w KATALOGU zamiast ją wysłać (z niczym się nie łączy)\n"
    "  --preview N      wypisuje wiadomość dla odbiorcy nr N (z niczym się nie łączy)\n"
    "  --connections N  liczba połączeń z serwerem naraz, od 1 do 10\n"
    "                   (domyślnie z ustawień programu, zwykle 1)\n"
    "  --timeout S      limit każdego oczekiwania na odpowiedź serwera lub na zapis,\n"
    "                   liczony od początku oczekiwania, w sekundach (od 0 do 3600;\n"
    "                   0 zostawia limity zalecane przez RFC 5321: 30 s na\n"
    "                   połączenie, 5 min na powitanie i każde polecenie, 3 min\n"
    "                   na zapis wiadomości, do 10 min na odpowiedź po końcu\n"
    "                   wiadomości); domyślnie LimitCzasu z pliku INI\n"
    "  --keep-going     po odrzuceniu adresu zapisuje to i wysyła dalej (kod wyjścia 0 tylko,\n"
    "                   gdy wszyscy adresaci dostali wiadomość, inaczej 1)\n"
    "  --rate N         najwyżej N wiadomości na minutę (0 - bez ograniczeń;\n"
    "                   domyślnie Tempo z pliku INI)\n"
    "  --all            wysyła do wszystkich od nowa, także gdy poprzednia wysyłka\n"
    "                   tej samej wiadomości do tej samej listy została przerwana\n"
    "                   (domyślnie wysyła tylko do pozostałych adresatów)\n"
    "  --resend-in-doubt  przy wznowieniu wysyła ponownie także do adresatów, których\n"
    "                   wiadomość mogła już dotrzeć (połączenie zerwane przed odpowiedzią)\n"
    "  --do-not-send PLIK\n"
    "                   lista „nie wysyłać”: adresy, które nie dostają wiadomości\n"
    "                   (domyślnie NieWysylac.csv obok Listowiec.ini); adresaci z niej\n"
    "                   są pomijani, każdy z wierszem w pliku wyników\n"
    "  --add-do-not-send PLIK\n"
    "                   dopisuje do listy „nie wysyłać” adresy z pliku CSV (kolumna\n"
    "                   „adres” lub „email”, inaczej pierwsza z adresami) albo z pliku\n"
    "                   tekstowego (adres w wierszu), zamiast wysyłki\n"
    "  --help           wyświetla ten opis\n"
    "  --version        wyświetla numer wersji\n"
    "\n"
    "Każdy wiersz stanu trafia na standardowe wyjście, komunikat o błędzie ustawień\n"
    "na standardowe wyjście błędów. Kod wyjścia: 0 - wysyłka doszła do końca;\n"
    "1 - nie udało się połączyć, zalogować lub wysłać wiadomości; 2 - ustawienia\n"
    "lub wiersz poleceń są błędne. Program niczego nie zapisuje w Listowiec.ini.\n"
    "Ctrl-C (SIGINT) lub SIGTERM kończy wysyłkę po bieżącej wiadomości (kod 130 lub 143);\n"
    "drugie Ctrl-C kończy program natychmiast. Wynik każdego wiersza trafia do pliku\n"
    "„Wyniki ….csv” obok Archiwum.txt.\n";
// --auth przyjmuje auto, plain, login, xoauth2 lub oauthbearer: 
inline constexpr const char* ZlaMetodaLogowania =
    "--auth przyjmuje auto, plain, login, xoauth2 lub oauthbearer: ";
// brak hasła do logowania: jest w portfelu systemowym, ale portfel nie odpowiada albo go nie zawiera; ...
inline constexpr const char* BrakHaslaWPortfelu =
    "brak hasła do logowania: jest w portfelu systemowym, ale portfel nie odpowiada albo go nie zawiera; "
    "uruchom program w sesji z odblokowanym portfelem albo wpisz hasło ponownie w oknie Konfiguracja "
    "(pole Hasło); nic nie wysłano";
// brak hasła do logowania: ustawienia go nie zawierają; wpisz je w oknie Konfiguracja (pole Hasło); nic nie wysłano
inline constexpr const char* BrakHasla =
    "brak hasła do logowania: ustawienia go nie zawierają; wpisz je w oknie Konfiguracja (pole Hasło) "
    "albo wyłącz tam logowanie; nic nie wysłano";
// nieznana opcja: 
inline constexpr const char* NieznanaOpcja =
    "nieznana opcja: ";
// nieoczekiwany argument: 
inline constexpr const char* NadmiarowyArgument =
    "nieoczekiwany argument: ";
// brak wartości opcji 
inline constexpr const char* BrakWartosci =
    "brak wartości opcji ";
// port musi być liczbą od 1 do 65535: 
inline constexpr const char* ZlyPort =
    "port musi być liczbą od 1 do 65535: ";
// liczba połączeń musi być liczbą od 1 do 10: 
inline constexpr const char* ZlaLiczbaPolaczen =
    "liczba połączeń musi być liczbą od 1 do 10: ";
// katalog nie istnieje: 
inline constexpr const char* BrakKatalogu =
    "katalog nie istnieje: ";
// nie można ustalić katalogu programu
inline constexpr const char* BrakKataloguProgramu =
    "nie można ustalić katalogu programu";
// nie można odczytać treści z pliku: 
inline constexpr const char* TrescNieodczytana =
    "nie można odczytać treści z pliku: ";
// nie można odczytać treści ze standardowego wejścia
inline constexpr const char* TrescZWejscia =
    "nie można odczytać treści ze standardowego wejścia";
// nie można odczytać wersji tekstowej z pliku: 
inline constexpr const char* TekstObokNieodczytany =
    "nie można odczytać wersji tekstowej z pliku: ";
// --text-body jest dla treści w HTML; typ treści w ustawieniach to 
inline constexpr const char* TekstObokBezHtml =
    "--text-body jest dla treści w HTML; typ treści w ustawieniach to ";
// uwaga: wersja tekstowa zawiera znaki, których nie ma w Windows-1250; zostaną wysłane jako "?": 
inline constexpr const char* TekstObokNiereprezentowalny =
    "uwaga: wersja tekstowa zawiera znaki, których nie ma w Windows-1250; zostaną wysłane jako \"?\": ";
// temat zawiera znaki, których nie ma w Windows-1250
inline constexpr const char* TematNiekodowalny =
    "temat zawiera znaki, których nie ma w Windows-1250";
// temat nie może zawierać znaków końca wiersza
inline constexpr const char* TematWieloliniowy =
    "temat nie może zawierać znaków końca wiersza";
// nie udało się przygotować wiadomości: 
inline constexpr const char* WiadomoscNieprzygotowana =
    "nie udało się przygotować wiadomości: ";
// numer odbiorcy musi być liczbą od 1: 
inline constexpr const char* ZlyNumerOdbiorcy =
    "numer odbiorcy musi być liczbą od 1: ";
// nie ma odbiorcy o tym numerze; odbiorców jest 
inline constexpr const char* BrakOdbiorcy =
    "nie ma odbiorcy o tym numerze; odbiorców jest ";
// nie można odczytać pliku adresatów
inline constexpr const char* ListaNieodczytana =
    "nie można odczytać pliku adresatów";
// pola wiadomości nie dają się wypełnić:
inline constexpr const char* PolaNiewypelnione =
    "pola wiadomości nie dają się wypełnić:";
// nie można zapisać wiadomości w katalogu: 
inline constexpr const char* ProbaNiezapisana =
    "nie można zapisać wiadomości w katalogu: ";
// Zapisane wiadomości: 
inline constexpr const char* ProbaZapisana =
    "Zapisane wiadomości: ";
// pominięty, bo nie da się odczytać jego adresu: odbiorca nr 
inline constexpr const char* OdbiorcaPominiety =
    "pominięty, bo nie da się odczytać jego adresu: odbiorca nr ";
// nie można odczytać pliku ustawień: 
inline constexpr const char* UstawieniaNieodczytane =
    "nie można odczytać pliku ustawień: ";
// uwaga: treść zawiera znaki, których nie ma w Windows-1250; zostaną wysłane jako "?": 
inline constexpr const char* TrescNiereprezentowalna =
    "uwaga: treść zawiera znaki, których nie ma w Windows-1250; zostaną wysłane jako \"?\": ";
// uwaga: plik adresatów zawiera znaki, których nie ma w Windows-1250; zostaną zastąpione: 
inline constexpr const char* ListaNiereprezentowalna =
    "uwaga: plik adresatów zawiera znaki, których nie ma w Windows-1250; zostaną zastąpione: ";
// limit czasu musi być liczbą sekund od 0 do 3600: 
inline constexpr const char* ZlyLimitCzasu =
    "limit czasu musi być liczbą sekund od 0 do 3600: ";
// tempo musi być liczbą od 0 do 100000: 
inline constexpr const char* ZleTempo =
    "tempo musi być liczbą od 0 do 100000: ";
// wznawiam przerwaną wysyłkę: otrzymało ją już 
inline constexpr const char* Wznawiam =
    "wznawiam przerwaną wysyłkę: otrzymało ją już ";
// , pozostało 
inline constexpr const char* Wznawiam2 =
    ", pozostało ";
//  (--all wysyła do wszystkich od nowa)
inline constexpr const char* Wznawiam3 =
    " (--all wysyła do wszystkich od nowa)";
// ta wysyłka została już wykonana do końca (
inline constexpr const char* Ukonczona =
    "ta wysyłka została już wykonana do końca (";
// ); nic nie wysyłam (--all wysyła do wszystkich od nowa)
inline constexpr const char* Ukonczona2 =
    "); nic nie wysyłam (--all wysyła do wszystkich od nowa)";
// tych adresatów wiadomość mogła już dotrzeć; pomijam ich (--resend-in-doubt wysyła ponownie):
inline constexpr const char* Niepewni =
    "tych adresatów wiadomość mogła już dotrzeć; pomijam ich (--resend-in-doubt wysyła ponownie):";
// tych adresatów wiadomość mogła już dotrzeć; wysyłam ponownie:
inline constexpr const char* Niepewni2 =
    "tych adresatów wiadomość mogła już dotrzeć; wysyłam ponownie:";
// --security przyjmuje none, starttls lub tls: 
inline constexpr const char* ZlyTrybBezpieczenstwa =
    "--security przyjmuje none, starttls lub tls: ";
// odcisk SHA-256 to 32 bajty szesnastkowo (AB:CD:... lub ABCD...):
inline constexpr const char* ZlyOdcisk =
    "odcisk SHA-256 to 32 bajty szesnastkowo (AB:CD:... lub ABCD...):";
// Dodano do listy „nie wysyłać”: 
inline constexpr const char* NieWysylacDodano =
    "Dodano do listy „nie wysyłać”: ";
// , już na niej: 
inline constexpr const char* NieWysylacJuzByly =
    ", już na niej: ";
// , nieczytelne wiersze: 
inline constexpr const char* NieWysylacNieczytelne =
    ", nieczytelne wiersze: ";
// nie można odczytać pliku z adresami: 
inline constexpr const char* ImportNieodczytany =
    "nie można odczytać pliku z adresami: ";
// nie można odczytać listy „nie wysyłać”: 
inline constexpr const char* NieWysylacNieodczytana =
    "nie można odczytać listy „nie wysyłać”: ";
// nie można zapisać listy „nie wysyłać”: 
inline constexpr const char* NieWysylacNiezapisana =
    "nie można zapisać listy „nie wysyłać”: ";
// nie ma pliku listy „nie wysyłać”: 
inline constexpr const char* NieWysylacBrak =
    "nie ma pliku listy „nie wysyłać”: ";
} // namespace TekstCli
