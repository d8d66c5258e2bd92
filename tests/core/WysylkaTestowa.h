#pragma once
// What the mailing-run tests share: a window that records what it is told,
// a fixed local host for the anti-spam header lines, and the expected status
// lines written in UTF-8.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "TekstTestowy.h"
#include "core/compose/Wiadomosc.h"
#include "core/run/WidokWysylki.h"
#include "core/Zegar.h"

class TWidokRejestrujacy : public TWidokWysylki {
public:
    std::vector<std::string> status;     // lines as the window shows them
    std::vector<std::string> zdarzenia;  // everything but status lines, in call order
    std::string temat = "Temat";
    std::string tresc = "x\r\n";

    void DodajDoStatusu(const std::string& tekst, bool czas) override
    {
        status.push_back(LiniaStatusu(tekst, czas, CzasDlugi()));
    }
    void WyczyscStatus() override
    {
        status.clear();
        zdarzenia.push_back("wyczysc");
    }
    void UstawPostep(int pozycja) override { zdarzenia.push_back("pozycja " + std::to_string(pozycja)); }
    void UstawMaksimumPostepu(int maksimum) override
    {
        zdarzenia.push_back("maksimum " + std::to_string(maksimum));
    }
    void WlaczEdytory(bool wlaczone) override { zdarzenia.push_back(wlaczone ? "edytory+" : "edytory-"); }
    void PrzeniesFokusNaStatus() override { zdarzenia.push_back("fokus"); }
    std::string Temat() const override { return temat; }
    std::string Tresc() const override { return tresc; }
    void PokazBlad(const std::string& tytul, const std::string& tekst) override
    {
        zdarzenia.push_back("blad " + tytul + "|" + tekst);
    }
    std::string DataDluga() const override { return "13 grudnia 2026"; }
    std::string CzasDlugi() const override { return "12:34:56"; }
    void OdtworzDzwiek(const std::string& sciezka) override { zdarzenia.push_back("dzwiek " + sciezka); }
    void ZaproponujWyniki(const std::string& sciezka) override { zdarzenia.push_back("wyniki " + sciezka); }
    TWznowienie wznowienie = TWznowienie::Reszta;   // the answer to the resume question
    bool niepewnymPonownie = false;
    TWznowienie ZapytajOWznowienie(std::size_t wyslano, std::size_t pozostalo) override
    {
        zdarzenia.push_back("wznowic " + std::to_string(wyslano) + "/" + std::to_string(pozostalo));
        return wznowienie;
    }
    TWznowienie ZapytajOUkonczonej(const std::string& kiedy) override
    {
        zdarzenia.push_back("ukonczona " + kiedy);
        return TWznowienie::Anuluj;
    }
    bool ZapytajONiepewnych(const std::vector<std::string>& linie) override
    {
        std::string z = "niepewni";
        for (const std::string& l : linie)
            z += " [" + l + "]";
        zdarzenia.push_back(z);
        return niepewnymPonownie;
    }

    // The events whose names start with one of these, in call order.
    std::vector<std::string> Tylko(std::initializer_list<std::string> nazwy) const
    {
        std::vector<std::string> wynik;
        for (const std::string& z : zdarzenia)
            for (const std::string& nazwa : nazwy)
                if (z.rfind(nazwa, 0) == 0) {
                    wynik.push_back(z);
                    break;
                }
        return wynik;
    }
};

// A clock whose sleeps cost no time: they move it on.
class TZegarTestowy : public TZegar {
public:
    const Chwila start{std::chrono::hours(1000)};
    Chwila teraz = start;
    std::chrono::milliseconds przespano{0};
    Chwila Teraz() override { return teraz; }
    std::time_t Kalendarz() override
    {
        return 1800000000 + std::chrono::duration_cast<std::chrono::seconds>(teraz - start).count();
    }
    void Spij(std::chrono::milliseconds ms) override
    {
        teraz += ms;
        przespano += ms;
    }
};

// "komputer" at 127.0.1.1 for as long as the object lives, whatever this
// machine is called.
class TStalyAdresLokalny {
public:
    TStalyAdresLokalny()
    {
        UstawZrodloAdresuLokalnego([](std::string& host, std::string& adres) {
            host = "komputer";
            adres = "127.0.1.1";
            return true;
        });
    }
    ~TStalyAdresLokalny() { UstawZrodloAdresuLokalnego({}); }
    TStalyAdresLokalny(const TStalyAdresLokalny&) = delete;
    TStalyAdresLokalny& operator=(const TStalyAdresLokalny&) = delete;
};

// Status lines written in UTF-8, as the window gets them.
inline std::vector<std::string> Status(std::initializer_list<std::string> utf8)
{
    std::vector<std::string> w;
    for (const std::string& t : utf8)
        w.push_back(t);
    return w;
}

// Removes the results files in katalog: the next run is a mailing of its own.
inline void UsunWyniki(const std::filesystem::path& katalog)
{
    for (const auto& wpis : std::filesystem::directory_iterator(katalog))
        if (wpis.path().extension() == ".csv")
            std::filesystem::remove(wpis.path());
}

// "Odbiorca nr N  (line)".
inline std::string Odbiorca(int n, const std::string& linia)
{
    return "Odbiorca nr " + std::to_string(n) + "  (" + linia + ")";
}
