/*
 * Turns listowiec-cli's arguments (program name excluded) into a TArgumentyCli, or into a
 * TBladArgumentow naming the refused piece. CzytajArgumenty walks the list once. Bare flags set
 * booleans. Options with values take them from "--option=value" or from the next argument, and
 * check each value with Liczba, Numer, CzytajMetode or NormalnyOdcisk before storing it. The first
 * bad piece ends parsing through Blad, while a repeated option simply overwrites the earlier
 * value; --help and --version do not stop the walk, so later errors are still reported.
 */
#include "cli/Argumenty.h"

#include "cli/TekstCli.h"
#include "core/settings/Ustawienia.h"
#include "smtp/CertyfikatTLS.h"

namespace {

// A decimal number from od to do_, written with at most as many digits as
// do_ has, and nothing else.
std::optional<int> Liczba(const std::string& tekst, int od, int do_)
{
    // Capping the length at do_'s digit count keeps wartosc inside int: for 65535 at most five
    // digits, so 99999 is the largest value reached, and the range check then refuses it. Leading
    // zeros pass, so "080" gives 80.
    if (tekst.empty() || tekst.size() > std::to_string(do_).size())
        return std::nullopt;
    int wartosc = 0;
    for (char c : tekst) {
        if (c < '0' || c > '9')
            return std::nullopt;
        wartosc = wartosc * 10 + (c - '0');
    }
    if (wartosc < od || wartosc > do_)
        return std::nullopt;
    return wartosc;
}

// A recipient number: 1 and up, digits only.
std::optional<std::size_t> Numer(const std::string& tekst)
{
    // Nine digits keep the value at most 999999999; "0" or "000" gives 0 and is refused below.
    if (tekst.empty() || tekst.size() > 9)
        return std::nullopt;
    std::size_t wartosc = 0;
    for (char c : tekst) {
        if (c < '0' || c > '9')
            return std::nullopt;
        wartosc = wartosc * 10 + static_cast<std::size_t>(c - '0');
    }
    if (wartosc < 1)
        return std::nullopt;
    return wartosc;
}

// Only the error half is filled, so callers always find exactly one of the two set.
TWynikArgumentow Blad(const char* tekst, const std::string& fragment)
{
    return {std::nullopt, TBladArgumentow{tekst, fragment}};
}

} // namespace

TWynikArgumentow CzytajArgumenty(const std::vector<std::string>& argumenty)
{
    TArgumentyCli wynik;
    for (std::size_t i = 0; i < argumenty.size(); ++i) {
        std::string opcja = argumenty[i];
        // Flags match only as whole arguments: "--help=x" is split below into "--help" and "x",
        // and is refused as an unknown option.
        if (opcja == "--help") {
            wynik.Pomoc = true;
            continue;
        }
        if (opcja == "--version") {
            wynik.Wersja = true;
            continue;
        }
        if (opcja == "--keep-going") {
            wynik.Kontynuuj = true;
            continue;
        }
        if (opcja == "--allow-clear-password") {
            wynik.HasloBezSzyfrowania = true;
            continue;
        }
        if (opcja == "--all") {
            wynik.Wszyscy = true;
            continue;
        }
        if (opcja == "--resend-in-doubt") {
            wynik.NiepewnymPonownie = true;
            continue;
        }
        // Plain words and a lone "-" are stray arguments. A single-dash word such as "-x" passes
        // here and is refused as unknown below. "-" can still reach --body through the
        // next-argument branch.
        if (opcja.rfind("-", 0) != 0 || opcja == "-")
            return Blad(TekstCli::NadmiarowyArgument, opcja);

        std::optional<std::string> wartosc;
        // Only double-dash arguments are split, at the first '=', so "--subject=a=b" gives "a=b".
        // "--dir=" keeps an empty value, which the checks below refuse, though --subject accepts
        // it.
        if (std::size_t rowne = opcja.find('='); rowne != std::string::npos && opcja.rfind("--", 0) == 0) {
            wartosc = opcja.substr(rowne + 1);
            opcja.resize(rowne);
        }
        if (opcja != "--dir" && opcja != "--body" && opcja != "--text-body" && opcja != "--subject" && opcja != "--port"
            && opcja != "--dry-run" && opcja != "--preview" && opcja != "--connections" && opcja != "--timeout"
            && opcja != "--rate" && opcja != "--security" && opcja != "--trust-fingerprint"
            && opcja != "--auth" && opcja != "--token-command" && opcja != "--do-not-send"
            && opcja != "--add-do-not-send")
            return Blad(TekstCli::NieznanaOpcja, opcja);
        // The next argument is taken whatever it looks like, so "--subject --all" sets the subject
        // to "--all" and skips past it.
        if (!wartosc) {
            if (i + 1 >= argumenty.size())
                return Blad(TekstCli::BrakWartosci, opcja);
            wartosc = argumenty[++i];
        }

        if (opcja == "--dir") {
            if (wartosc->empty())
                return Blad(TekstCli::BrakWartosci, opcja);
            wynik.Katalog = *wartosc;
        } else if (opcja == "--body") {
            if (wartosc->empty())
                return Blad(TekstCli::BrakWartosci, opcja);
            wynik.Tresc = *wartosc;
        } else if (opcja == "--text-body") {
            if (wartosc->empty())
                return Blad(TekstCli::BrakWartosci, opcja);
            wynik.TekstObok = *wartosc;
        } else if (opcja == "--dry-run") {
            if (wartosc->empty())
                return Blad(TekstCli::BrakWartosci, opcja);
            wynik.KatalogProby = *wartosc;
        } else if (opcja == "--preview") {
            std::optional<std::size_t> numer = Numer(*wartosc);
            if (!numer)
                return Blad(TekstCli::ZlyNumerOdbiorcy, *wartosc);
            wynik.Podglad = *numer;
        } else if (opcja == "--connections") {
            std::optional<std::size_t> liczba = Numer(*wartosc);
            // Numer already refuses 0, so the count runs from 1 to MaksPolaczen.
            if (!liczba || *liczba > static_cast<std::size_t>(MaksPolaczen))
                return Blad(TekstCli::ZlaLiczbaPolaczen, *wartosc);
            wynik.Polaczenia = static_cast<int>(*liczba);
        } else if (opcja == "--subject") {
            wynik.Temat = *wartosc;
        } else if (opcja == "--rate") {
            // Unlike --port, --rate and --timeout accept 0.
            std::optional<int> tempo = Liczba(*wartosc, 0, 100000);
            if (!tempo)
                return Blad(TekstCli::ZleTempo, *wartosc);
            wynik.Tempo = *tempo;
        } else if (opcja == "--timeout") {
            std::optional<int> limit = Liczba(*wartosc, 0, 3600);
            if (!limit)
                return Blad(TekstCli::ZlyLimitCzasu, *wartosc);
            wynik.LimitCzasu = *limit;
        } else if (opcja == "--security") {
            // Matching is case-sensitive; "TLS" is refused.
            const std::string& w = *wartosc;
            if (w == "none")
                wynik.Bezpieczenstwo = TBezpieczenstwo::Brak;
            else if (w == "starttls")
                wynik.Bezpieczenstwo = TBezpieczenstwo::StartTls;
            else if (w == "tls")
                wynik.Bezpieczenstwo = TBezpieczenstwo::Tls;
            else
                return Blad(TekstCli::ZlyTrybBezpieczenstwa, w);
        } else if (opcja == "--auth") {
            TMetodaLogowania metoda;
            if (!CzytajMetode(*wartosc, metoda))
                return Blad(TekstCli::ZlaMetodaLogowania, *wartosc);
            wynik.MetodaLogowania = metoda;
        } else if (opcja == "--token-command") {
            if (wartosc->empty())
                return Blad(TekstCli::BrakWartosci, opcja);
            wynik.PolecenieTokenu = *wartosc;
        } else if (opcja == "--do-not-send" || opcja == "--add-do-not-send") {
            if (wartosc->empty())
                return Blad(TekstCli::BrakWartosci, opcja);
            (opcja == "--do-not-send" ? wynik.NieWysylac : wynik.DodajNieWysylac) = *wartosc;
        } else if (opcja == "--trust-fingerprint") {
            std::string odcisk = NormalnyOdcisk(*wartosc);
            if (odcisk.empty())
                return Blad(TekstCli::ZlyOdcisk, *wartosc);
            wynik.ZaufanyOdcisk = odcisk;
        } else {
            // Only --port reaches this branch, since every other listed name is handled above.
            std::optional<int> port = Liczba(*wartosc, 1, 65535);
            if (!port)
                return Blad(TekstCli::ZlyPort, *wartosc);
            wynik.Port = *port;
        }
    }
    // Reached only once every argument has been accepted.
    return {wynik, std::nullopt};
}
