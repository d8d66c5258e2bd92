#pragma once
// What the mailing run sees of the main window: the status list and the
// progress bar, the subject and body editors, and the questions the run asks
// the user on its way (the results file, a certificate, an interrupted
// mailing, recipients left in doubt). A member of TGlowna, so that it reads
// the window's own state and no one else can.

#include <cstddef>
#include <string>
#include <vector>

#include "core/run/WidokWysylki.h"
#include "ui/Glowny.h"

class TGlowna::TWidok final : public TWidokWysylki {
public:
    explicit TWidok(TGlowna& okno) : okno(okno) {}

    // Appends one status line (UTF-8), with "[time] " in front
    // when czas is on, and scrolls it into view.
    void DodajDoStatusu(const std::string& tekst, bool czas) override;
    void WyczyscStatus() override;
    void UstawPostep(int pozycja) override;
    void UstawMaksimumPostepu(int maksimum) override;
    void WlaczEdytory(bool wlaczone) override;
    void PrzeniesFokusNaStatus() override;
    std::string Temat() const override;
    std::string Tresc() const override;
    void PokazBlad(const std::string& tytul, const std::string& tekst) override;
    std::string DataDluga() const override;
    std::string CzasDlugi() const override;
    void ObsluzZdarzenia() override;
    void ZaproponujWyniki(const std::string& sciezka) override;
    bool ZaufajCertyfikatowi(const std::string& serwer, int port, const TCertyfikatSerwera& certyfikat,
                             const std::string& powod) override;
    TWznowienie ZapytajOWznowienie(std::size_t wyslano, std::size_t pozostalo) override;
    TWznowienie ZapytajOUkonczonej(const std::string& kiedy) override;
    bool ZapytajONiepewnych(const std::vector<std::string>& linie) override;
    void OdtworzDzwiek(const std::string& sciezka) override;

private:
    // The results file could not be opened: its path, to copy or to find
    // in its folder.
    void NieOtwartoWynikow(const QString& plik);

    TGlowna& okno;
};
