#include "core/results/Archiwum.h"

#include <cerrno>
#include <sys/stat.h>

#include "core/Komunikaty.h"
#include "core/files/KodowanieZnakow.h"
#include "core/files/Linie.h"
#include "core/files/ZapisPliku.h"

namespace {

// The entry: two empty lines, subject, date and time, the body as typed
// (one more empty line when it ends with a line break, one empty line for an
// empty body). The file has always been Windows-1250 and stays so, for the
// readers of the years before; a character it lacks is "?" there.
std::string WpisArchiwum(const std::string& temat, const std::string& data, const std::string& czas,
                         const std::string& tresc)
{
    std::string wpis = "\r\n\r\n";
    wpis += std::string(Komunikat::ArchiwumTemat) + temat + "\r\n";
    wpis += std::string(Komunikat::ArchiwumData) + data + "  " + czas + "\r\n";
    wpis += std::string(Komunikat::ArchiwumTresc) + "\r\n";
    for (const std::string& linia : PodzielNaLinie(tresc, false))
        wpis += linia + "\r\n";
    if (tresc.empty() || tresc.back() == '\r' || tresc.back() == '\n')
        wpis += "\r\n";
    return Utf8NaWindows1250(wpis);
}

} // namespace

bool DopiszDoArchiwum(const std::filesystem::path& katalog, const std::string& temat, const std::string& data,
                      const std::string& czas, const std::string& tresc)
{
    const std::filesystem::path sciezka = katalog / "Archiwum.txt";
    std::string stare;
    mode_t tryb = 0600;   // it holds every message sent
    struct stat st {};
    if (::stat(sciezka.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0)
            return false;
        auto bajty = WczytajPlik(sciezka);
        if (!bajty)
            return false;
        tryb = st.st_mode & 07777;
        // Every old line goes back with CR LF after it. A zero byte does not
        // end the text here: cutting there would drop older entries for good.
        for (const std::string& linia : PodzielNaLinie(*bajty, false))
            stare += linia + "\r\n";
    } else if (errno != ENOENT) {
        return false;
    }
    return ZapiszPlikAtomowo(sciezka, stare + WpisArchiwum(temat, data, czas, tresc), tryb);
}
