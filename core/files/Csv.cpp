/*
 * Turns CSV text into records of fields and finds which separator a header row uses. CzytajCsv
 * walks the text once with a single index: each field is read first as quoted text if it opens
 * with a quote, then as unquoted text up to the separator or a line break. PrzeskoczKoniecLinii
 * handles line breaks both inside quoted values and at the end of a record. The shared line
 * counter goes up at every break, so each record's Linia is the file line it starts on.
 */
#include "core/files/Csv.h"

namespace {

// Steps over one line break (CR LF, LF or CR) at i; false when none is there.
bool PrzeskoczKoniecLinii(const std::string& tekst, std::size_t& i)
{
    // The caller must ensure i < tekst.size(). Both call sites check this before calling.
    if (tekst[i] == '\r') {
        ++i;
        if (i < tekst.size() && tekst[i] == '\n')
            ++i;
        return true;
    }
    if (tekst[i] == '\n') {
        ++i;
        return true;
    }
    return false;
}

} // namespace

TTabelaCsv CzytajCsv(const std::string& tekst, char separator)
{
    TTabelaCsv tabela;
    std::size_t linia = 1;
    std::size_t i = 0;
    const std::size_t n = tekst.size();
    // The outer loop runs only while bytes remain, so a final break creates no empty record and an
    // empty text yields no records.
    while (i < n) {
        TRekordCsv rekord;
        rekord.Linia = linia;
        std::string pole;
        bool koniecRekordu = false;
        while (!koniecRekordu) {
            if (i < n && tekst[i] == '"') {
                ++i;
                bool zamkniety = false;
                while (i < n) {
                    char c = tekst[i];
                    if (c == '"') {
                        if (i + 1 < n && tekst[i + 1] == '"') {
                            pole += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        zamkniety = true;
                        break;
                    }
                    std::size_t przed = i;
                    // The break bytes are copied as they are, so CR LF stays two bytes. The line
                    // counter still advances, keeping later records' Linia right.
                    if (PrzeskoczKoniecLinii(tekst, i)) {
                        pole.append(tekst, przed, i - przed);
                        ++linia;
                        continue;
                    }
                    pole += c;
                    ++i;
                }
                // An unclosed quote runs to the end of the text; the line of its record is
                // recorded once.
                if (!zamkniety && tabela.OtwartyCudzyslow == 0)
                    tabela.OtwartyCudzyslow = rekord.Linia;
            }
            // Unquoted text, or what follows a closing quote.
            while (i < n && tekst[i] != separator && tekst[i] != '\r' && tekst[i] != '\n')
                pole += tekst[i++];
            rekord.Pola.push_back(std::move(pole));
            pole.clear();
            // With "a," the separator is consumed, i reaches n, and the next pass pushes an empty
            // field: two fields, "a" and "".
            if (i >= n) {
                koniecRekordu = true;
            } else if (tekst[i] == separator) {
                ++i;
            } else {
                PrzeskoczKoniecLinii(tekst, i);
                ++linia;
                koniecRekordu = true;
            }
        }
        tabela.Rekordy.push_back(std::move(rekord));
    }
    return tabela;
}

char WykryjSeparator(const std::string& tekst)
{
    std::size_t przecinki = 0;
    std::size_t sredniki = 0;
    bool wCudzyslowie = false;
    for (char c : tekst) {
        if (c == '"')
            wCudzyslowie = !wCudzyslowie;   // '""' toggles twice: no change
        else if (wCudzyslowie)
            continue;
        else if (c == '\r' || c == '\n')
            break;
        else if (c == ',')
            ++przecinki;
        else if (c == ';')
            ++sredniki;
    }
    // A tie goes to the comma: in "a;b,c" there is one of each, giving ','.
    return sredniki > przecinki ? ';' : ',';
}
