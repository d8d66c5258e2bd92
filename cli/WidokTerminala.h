#pragma once
// The mailing run's window on a terminal: every status line goes to
// standard output as it happens, a check message to standard error, and,
// when standard error is a terminal, a progress bar redrawn in place there.
// The run's texts are UTF-8; they are shown in the terminal's encoding.

#include <optional>
#include <string>
#include <utility>

#include "regional/CzasUzytkownika.h"
#include "core/run/WidokWysylki.h"

class TWidokTerminala final : public TWidokWysylki {
public:
    // The subject and body the run sends (UTF-8, CR LF in the body).
    TWidokTerminala(std::string temat, std::string tresc);
    ~TWidokTerminala() override;
    TWidokTerminala(const TWidokTerminala&) = delete;
    TWidokTerminala& operator=(const TWidokTerminala&) = delete;

    void DodajDoStatusu(const std::string& tekst, bool czas) override;
    void WyczyscStatus() override {}
    void UstawPostep(int pozycja) override;
    void UstawMaksimumPostepu(int maksimum) override;
    // Disabled when the run starts, enabled again when it ends.
    void WlaczEdytory(bool wlaczone) override;
    void PrzeniesFokusNaStatus() override {}
    std::string Temat() const override { return temat; }
    std::string Tresc() const override { return tresc; }
    void PokazBlad(const std::string& tytul, const std::string& tekst) override;
    // The window's formats, so that the archive reads the same from both.
    std::string DataDluga() const override { return DataDlugaUzytkownika(); }
    std::string CzasDlugi() const override { return CzasDlugiUzytkownika(); }
    // Plays the file with the system's ALSA or PulseAudio player when one is
    // installed at its usual place; otherwise stays silent.
    void OdtworzDzwiek(const std::string& sciezka) override;

    // A mailing that stopped before its end is taken up where it stopped
    // (said on standard error) unless Wszyscy; lines left in doubt are
    // listed there and sent again only when NiepewnymPonownie.
    TWznowienie ZapytajOWznowienie(std::size_t wyslano, std::size_t pozostalo) override;
    TWznowienie ZapytajOUkonczonej(const std::string& kiedy) override;
    bool ZapytajONiepewnych(const std::vector<std::string>& linie) override;
    bool Wszyscy = false;
    bool NiepewnymPonownie = false;

private:
    void RysujPasek();
    void ZmazPasek();

    std::string temat;
    std::string tresc;
    bool pasekNaTerminalu;
    bool pasekWidoczny = false;
    int maksimum = -1;   // not known before the recipients file is read
    int pozycja = 0;
};
