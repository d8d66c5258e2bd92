#pragma once
// The status lines of the connect, encryption and sign-in steps that came
// with encrypted connections, Windows-1250 bytes. They follow the run's
// historical lines (core/Komunikaty.h), which stay as they are. A line
// that ends in ": " is followed by a value.

namespace Komunikat {
// Trwa włączanie szyfrowania (STARTTLS)...
inline constexpr const char* TrwaSzyfrowanie =
    "Trwa w\xB3\xB9" "czanie szyfrowania (STARTTLS)...";
// Połączenie szyfrowane: 
inline constexpr const char* PolaczenieSzyfrowane =
    "Po\xB3\xB9" "czenie szyfrowane: ";
// Certyfikat serwera przyjęty: 
inline constexpr const char* CertyfikatPrzyjety =
    "Certyfikat serwera przyj\xEAty: ";
// , wystawca: 
inline constexpr const char* CertyfikatWystawca =
    ", wystawca: ";
// Certyfikat serwera przyjęty jako zaufany przez użytkownika, odcisk SHA-256: 
inline constexpr const char* CertyfikatZaufany =
    "Certyfikat serwera przyj\xEAty jako zaufany przez u\xBFytkownika, odcisk SHA-256: ";
// Certyfikat serwera odrzucony: 
inline constexpr const char* CertyfikatOdrzucony =
    "Certyfikat serwera odrzucony: ";
// certyfikat wygasł
inline constexpr const char* PowodWygasl =
    "certyfikat wygas\xB3";
// certyfikat nie jest jeszcze ważny
inline constexpr const char* PowodJeszczeNiewazny =
    "certyfikat nie jest jeszcze wa\xBFny";
// certyfikat wystawiono dla innej nazwy serwera niż 
inline constexpr const char* PowodInnaNazwa =
    "certyfikat wystawiono dla innej nazwy serwera ni\xBF ";
// certyfikat jest samopodpisany, nie wystawił go żaden zaufany urząd
inline constexpr const char* PowodSamopodpisany =
    "certyfikat jest samopodpisany, nie wystawi\xB3 go \xBF" "aden zaufany urz\xB9" "d";
// certyfikat wystawił nieznany urząd certyfikacji
inline constexpr const char* PowodNieznanyWystawca =
    "certyfikat wystawi\xB3 nieznany urz\xB9" "d certyfikacji";
// Odcisk SHA-256 certyfikatu: 
inline constexpr const char* OdciskCertyfikatu =
    "Odcisk SHA-256 certyfikatu: ";
// Serwer zna tylko przestarzały protokół szyfrowania (starszy niż TLS 1.2); połączenie odrzucone
inline constexpr const char* StaryProtokol =
    "Serwer zna tylko przestarza\xB3y protok\xF3\xB3 szyfrowania (starszy ni\xBF TLS 1.2); po\xB3\xB9" "czenie odrzucone";
// Serwer nie oferuje szyfrowania (STARTTLS); nic nie zostało wysłane bez szyfrowania
inline constexpr const char* BrakStartTls =
    "Serwer nie oferuje szyfrowania (STARTTLS); nic nie zosta\xB3o wys\xB3" "ane bez szyfrowania";
// Serwer wysłał dane przed rozpoczęciem szyfrowania (możliwa próba wstrzyknięcia poleceń); połączenie przerwane
inline constexpr const char* DanePrzedSzyfrowaniem =
    "Serwer wys\xB3" "a\xB3 dane przed rozpocz\xEA" "ciem szyfrowania (mo\xBFliwa pr\xF3" "ba wstrzykni\xEA" "cia polece\xF1); po\xB3\xB9" "czenie przerwane";
// Błąd szyfrowania:
inline constexpr const char* BladSzyfrowania =
    "B\xB3\xB9" "d szyfrowania:";
// Certyfikat zapisano jako zaufany dla tego serwera i portu; następna wysyłka go przyjmie. Odcisk SHA-256: 
inline constexpr const char* CertyfikatZapamietany =
    "Certyfikat zapisano jako zaufany dla tego serwera i portu; nast\xEApna wysy\xB3ka go przyjmie. "
    "Odcisk SHA-256: ";
// Metoda logowania: 
inline constexpr const char* MetodaLogowania =
    "Metoda logowania: ";
// Trwa pobieranie tokenu dostępu...
inline constexpr const char* TrwaPobieranieTokenu =
    "Trwa pobieranie tokenu dost\xEApu...";
// Nie udało się pobrać tokenu dostępu: 
inline constexpr const char* TokenNieudany =
    "Nie uda\xB3o si\xEA pobra\xE6 tokenu dost\xEApu: ";
// Uwaga: hasło zostanie wysłane bez szyfrowania do serwera spoza tego komputera; wybierz w ustawieniach STARTTLS lub SSL/TLS
inline constexpr const char* UwagaHasloBezSzyfrowania =
    "Uwaga: has\xB3o zostanie wys\xB3" "ane bez szyfrowania do serwera spoza tego komputera; "
    "wybierz w ustawieniach STARTTLS lub SSL/TLS";
// Hasło nie zostanie wysłane bez szyfrowania do serwera spoza tego komputera; wybierz w ustawieniach STARTTLS lub SSL/TLS albo zezwól na to
inline constexpr const char* HasloBezSzyfrowaniaOdmowa =
    "Has\xB3o nie zostanie wys\xB3" "ane bez szyfrowania do serwera spoza tego komputera; "
    "wybierz w ustawieniach STARTTLS lub SSL/TLS albo zezw\xF3l na to";
} // namespace Komunikat
