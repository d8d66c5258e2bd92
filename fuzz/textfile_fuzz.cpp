// Text files as the program takes them (recipients, bodies): a zero byte
// refuses the file; otherwise bytes that are not UTF-8 come back unchanged
// (a leading byte-order mark dropped), and UTF-8 comes back as Windows-1250
// that reads as the same characters, with "?" exactly where a listed
// character had no Windows-1250 form.
//
// Input: the file's bytes.

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "core/files/PlikTekstowy.h"

namespace {

// Windows-1250 back to UTF-8; nothing can fail for bytes the program made.
std::string NaUtf8(const std::string& tekst)
{
    iconv_t cd = ::iconv_open("UTF-8", "WINDOWS-1250");
    LW_FUZZ_CHECK(cd != reinterpret_cast<iconv_t>(-1));
    std::string wynik(tekst.size() * 3 + 4, '\0');
    char* wej = const_cast<char*>(tekst.data());
    std::size_t wejDl = tekst.size();
    char* wyj = wynik.data();
    std::size_t wyjDl = wynik.size();
    LW_FUZZ_CHECK(::iconv(cd, &wej, &wejDl, &wyj, &wyjDl) != static_cast<std::size_t>(-1));
    ::iconv_close(cd);
    wynik.resize(wynik.size() - wyjDl);
    return wynik;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bajty(reinterpret_cast<const char*>(data), size);
    const TTekstPliku t = TekstZBajtow(bajty);
    if (bajty.find('\0') != std::string::npos) {
        LW_FUZZ_CHECK(t.Powod == TPowodOdmowy::BajtZerowy && t.Tekst.empty());
        return 0;
    }
    LW_FUZZ_CHECK(!t.Powod);
    const std::string bezZnaku = bajty.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bajty.substr(3) : bajty;
    if (!t.Utf8 || !PoprawneUtf8(bezZnaku)) {
        LW_FUZZ_CHECK(t.Niereprezentowalne.empty());
        LW_FUZZ_CHECK(t.Tekst == bezZnaku);
        return 0;
    }

    // Every listed character is one UTF-8 character, listed once.
    for (std::size_t i = 0; i < t.Niereprezentowalne.size(); ++i) {
        const std::string& znak = t.Niereprezentowalne[i];
        LW_FUZZ_CHECK(!znak.empty() && znak.size() <= 4 && PoprawneUtf8(znak));
        LW_FUZZ_CHECK(std::count(t.Niereprezentowalne.begin(), t.Niereprezentowalne.end(), znak) == 1);
    }
    // Read back, the text is the file with each listed character as "?".
    std::string oczekiwany;
    for (std::size_t i = 0; i < bezZnaku.size();) {
        const auto c = static_cast<unsigned char>(bezZnaku[i]);
        const std::size_t dl = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string znak = bezZnaku.substr(i, dl);
        const bool brak = std::find(t.Niereprezentowalne.begin(), t.Niereprezentowalne.end(), znak)
                          != t.Niereprezentowalne.end();
        oczekiwany += brak ? "?" : znak;
        i += dl;
    }
    LW_FUZZ_CHECK(NaUtf8(t.Tekst) == oczekiwany);
    return 0;
}
