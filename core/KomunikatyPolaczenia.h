#pragma once
// The status lines of the connect, encryption and sign-in steps that came
// with encrypted connections, UTF-8. They follow the run's
// historical lines (core/Komunikaty.h), which stay as they are. A line
// that ends in ": " is followed by a value.

namespace Komunikat {
// Trwa włączanie szyfrowania (STARTTLS)...
inline constexpr const char* TrwaSzyfrowanie =
    "Trwa włączanie szyfrowania (STARTTLS)...";
// Połączenie szyfrowane: 
inline constexpr const char* PolaczenieSzyfrowane =
    "Połączenie szyfrowane: ";
// Certyfikat serwera przyjęty: 
inline constexpr const char* CertyfikatPrzyjety =
    "Certyfikat serwera przyjęty: ";
// , wystawca: 
inline constexpr const char* CertyfikatWystawca =
    ", wystawca: ";
// Certyfikat serwera przyjęty jako zaufany przez użytkownika, odcisk SHA-256: 
inline constexpr const char* CertyfikatZaufany =
    "Certyfikat serwera przyjęty jako zaufany przez użytkownika, odcisk SHA-256: ";
// Certyfikat serwera odrzucony: 
inline constexpr const char* CertyfikatOdrzucony =
    "Certyfikat serwera odrzucony: ";
// certyfikat wygasł
inline constexpr const char* PowodWygasl =
    "certyfikat wygasł";
// certyfikat nie jest jeszcze ważny
inline constexpr const char* PowodJeszczeNiewazny =
    "certyfikat nie jest jeszcze ważny";
// certyfikat wystawiono dla innej nazwy serwera niż 
inline constexpr const char* PowodInnaNazwa =
    "certyfikat wystawiono dla innej nazwy serwera niż ";
// certyfikat jest samopodpisany, nie wystawił go żaden zaufany urząd
inline constexpr const char* PowodSamopodpisany =
    "certyfikat jest samopodpisany, nie wystawił go żaden zaufany urząd";
// certyfikat wystawił nieznany urząd certyfikacji
inline constexpr const char* PowodNieznanyWystawca =
    "certyfikat wystawił nieznany urząd certyfikacji";
// Odcisk SHA-256 certyfikatu: 
inline constexpr const char* OdciskCertyfikatu =
    "Odcisk SHA-256 certyfikatu: ";
// Serwer zna tylko przestarzały protokół szyfrowania (starszy niż TLS 1.2); połączenie odrzucone
inline constexpr const char* StaryProtokol =
    "Serwer zna tylko przestarzały protokół szyfrowania (starszy niż TLS 1.2); połączenie odrzucone";
// Serwer nie oferuje szyfrowania (STARTTLS); nic nie zostało wysłane bez szyfrowania
inline constexpr const char* BrakStartTls =
    "Serwer nie oferuje szyfrowania (STARTTLS); nic nie zostało wysłane bez szyfrowania";
// Serwer wysłał dane przed rozpoczęciem szyfrowania (możliwa próba wstrzyknięcia poleceń); połączenie przerwane
inline constexpr const char* DanePrzedSzyfrowaniem =
    "Serwer wysłał dane przed rozpoczęciem szyfrowania (możliwa próba wstrzyknięcia poleceń); połączenie przerwane";
// Błąd szyfrowania:
inline constexpr const char* BladSzyfrowania =
    "Błąd szyfrowania:";
// Certyfikat zapisano jako zaufany dla tego serwera i portu; następna wysyłka go przyjmie. Odcisk SHA-256: 
inline constexpr const char* CertyfikatZapamietany =
    "Certyfikat zapisano jako zaufany dla tego serwera i portu; następna wysyłka go przyjmie. "
    "Odcisk SHA-256: ";
// Metoda logowania: 
inline constexpr const char* MetodaLogowania =
    "Metoda logowania: ";
// Trwa pobieranie tokenu dostępu...
inline constexpr const char* TrwaPobieranieTokenu =
    "Trwa pobieranie tokenu dostępu...";
// Nie udało się pobrać tokenu dostępu: 
inline constexpr const char* TokenNieudany =
    "Nie udało się pobrać tokenu dostępu: ";
// Uwaga: hasło zostanie wysłane bez szyfrowania do serwera spoza tego komputera; wybierz w ustawieniach STARTTLS lub SSL/TLS
inline constexpr const char* UwagaHasloBezSzyfrowania =
    "Uwaga: hasło zostanie wysłane bez szyfrowania do serwera spoza tego komputera; "
    "wybierz w ustawieniach STARTTLS lub SSL/TLS";
// Hasło nie zostanie wysłane bez szyfrowania do serwera spoza tego komputera; wybierz w ustawieniach STARTTLS lub SSL/TLS albo zezwól na to
inline constexpr const char* HasloBezSzyfrowaniaOdmowa =
    "Hasło nie zostanie wysłane bez szyfrowania do serwera spoza tego komputera; "
    "wybierz w ustawieniach STARTTLS lub SSL/TLS albo zezwól na to";

// The Polish line that follows a reason the user may not read: the socket
// layer's or OpenSSL's English, a stop's "Operation aborted.", a bare 421
// (core/connection/WyjasnieniePowodu.h). It says what happened and what to do.
// Przerwano na żądanie
inline constexpr const char* PrzerwanoNaZadanie =
    "Przerwano na żądanie";
// Serwer nie mówi TLS na tym porcie: wybierz STARTTLS albo port 465
inline constexpr const char* BezTlsNaPorcie =
    "Serwer nie mówi TLS na tym porcie: wybierz STARTTLS albo port 465";
// Nie udało się zaszyfrować połączenia: sprawdź w ustawieniach szyfrowanie i port
inline constexpr const char* SzyfrowanieNieudane =
    "Nie udało się zaszyfrować połączenia: sprawdź w ustawieniach szyfrowanie i port";
// Serwer zamknął połączenie: 
inline constexpr const char* SerwerZamknalZ =
    "Serwer zamknął połączenie: ";
// Serwer nie odpowiedział w ciągu 
inline constexpr const char* NieOdpowiedzial =
    "Serwer nie odpowiedział w ciągu ";
//  s
inline constexpr const char* NieOdpowiedzialSekund =
    " s";
// ; spróbuj ponownie później
inline constexpr const char* SprobujPozniej =
    "; spróbuj ponownie później";
// Nie znaleziono serwera „
inline constexpr const char* NieZnalezionoSerwera =
    "Nie znaleziono serwera „";
// ”: sprawdź nazwę serwera
inline constexpr const char* SprawdzNazwe =
    "”: sprawdź nazwę serwera";
// Nie udało się odnaleźć serwera „
inline constexpr const char* NieOdnalezionoSerwera =
    "Nie udało się odnaleźć serwera „";
// ”: sprawdź połączenie z siecią
inline constexpr const char* SprawdzSiec =
    "”: sprawdź połączenie z siecią";
// Serwer „
inline constexpr const char* SerwerOtwarcie =
    "Serwer „";
// ” nie przyjmuje połączeń na porcie 
inline constexpr const char* NiePrzyjmujeNaPorcie =
    "” nie przyjmuje połączeń na porcie ";
// : sprawdź nazwę serwera i port
inline constexpr const char* SprawdzPort =
    ": sprawdź nazwę serwera i port";
// ” jest nieosiągalny: sprawdź połączenie z siecią
inline constexpr const char* Nieosiagalny =
    "” jest nieosiągalny: sprawdź połączenie z siecią";
// Serwer zerwał połączenie
inline constexpr const char* SerwerZerwal =
    "Serwer zerwał połączenie";
} // namespace Komunikat
