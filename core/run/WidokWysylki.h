#pragma once
// What the mailing run needs of the window that started it. The Qt main
// window and the command-line front end both implement it; tests use a
// recorder. Every text crossing this interface is UTF-8.

#include <cstddef>
#include <string>
#include <vector>

#include "smtp/CertyfikatTLS.h"

class TWidokWysylki {
public:
    virtual ~TWidokWysylki() = default;

    // Appends one status line and scrolls it into view. With czas on the line
    // starts with PrzedrostekCzasu(CzasDlugi()).
    virtual void DodajDoStatusu(const std::string& tekst, bool czas) = 0;
    virtual void WyczyscStatus() = 0;

    // The progress bar; its minimum is always 0.
    virtual void UstawPostep(int pozycja) = 0;
    virtual void UstawMaksimumPostepu(int maksimum) = 0;

    // Enables or disables both the subject and the body editor.
    virtual void WlaczEdytory(bool wlaczone) = 0;
    virtual void PrzeniesFokusNaStatus() = 0;

    // The subject, and the whole body text with CR LF between lines (and
    // after the last one only when the user typed it).
    virtual std::string Temat() const = 0;
    virtual std::string Tresc() const = 0;

    // A modal message box with the error icon and a single OK button, owned
    // by the window. The run passes KomunikatBledu as the caption; the text
    // may hold line breaks.
    virtual void PokazBlad(const std::string& tytul, const std::string& tekst) = 0;

    // "Now" in the user's long date and long time formats (the time with
    // hours, minutes and seconds).
    virtual std::string DataDluga() const = 0;
    virtual std::string CzasDlugi() const = 0;

    // Starts playing a WAV file and returns at once. The run calls it only
    // for a file that exists; a file that cannot be played stays silent.
    virtual void OdtworzDzwiek(const std::string& sciezka) = 0;

    // Lets the front end handle waiting input (the window its events). The
    // run calls it at fixed intervals and during its pauses, whatever the
    // network does, so that a stop request is seen at once even against a
    // fast server. Nothing by default.
    virtual void ObsluzZdarzenia() {}
    // The run ended with lines that did not get the message, or was
    // stopped; sciezka is its results file (the window offers to open it).
    virtual void ZaproponujWyniki(const std::string& sciezka) { (void)sciezka; }

    // An earlier run of this very mailing (same message, same recipients
    // file) stopped before its end; wyslano lines had got the message,
    // pozostalo had not. Reszta sends only to those.
    enum class TWznowienie { Reszta, Wszyscy, Anuluj };
    virtual TWznowienie ZapytajOWznowienie(std::size_t wyslano, std::size_t pozostalo)
    {
        (void)wyslano;
        (void)pozostalo;
        return TWznowienie::Reszta;
    }
    // The same mailing already went to everyone (kiedy: "2026-12-13 14:35")
    // although the run that sent it was killed before its end, or its run
    // ended with lines still deferred after all their tries: Wszyscy sends
    // it again to everyone as a new mailing, anything else sends nothing.
    virtual TWznowienie ZapytajOUkonczonej(const std::string& kiedy)
    {
        (void)kiedy;
        return TWznowienie::Anuluj;
    }
    // The lines ("N  (line)") that earlier run left in doubt:
    // the server may have their message. True sends to them again.
    virtual bool ZapytajONiepewnych(const std::vector<std::string>& linie)
    {
        (void)linie;
        return false;
    }
    // The certificate of serwer:port failed the check for powod (the status
    // line's words). True when the user chose to trust exactly this
    // certificate for that server and port from now on; the front end then
    // keeps its fingerprint with the settings, so that the next run accepts
    // it and no other. Never by default: a front end without a user to ask
    // takes a fingerprint only from its settings.
    virtual bool ZaufajCertyfikatowi(const std::string& serwer, int port, const TCertyfikatSerwera& certyfikat,
                                     const std::string& powod)
    {
        (void)serwer, (void)port, (void)certyfikat, (void)powod;
        return false;
    }
};

// Caption of every check message ("Błąd").
inline constexpr const char* KomunikatBledu = "Błąd";

// "[" + time + "] ", the prefix of a time-stamped status line, so that every
// front end stamps its lines alike.
std::string PrzedrostekCzasu(const std::string& czasDlugi);

// The whole status line as DodajDoStatusu shows it.
std::string LiniaStatusu(const std::string& tekst, bool czas, const std::string& czasDlugi);

// Plain fallbacks for front ends that have no regional formats of their own:
// "2026-12-13" and "09:55:07" for the local time now.
std::string DomyslnaDataDluga();
std::string DomyslnyCzasDlugi();
