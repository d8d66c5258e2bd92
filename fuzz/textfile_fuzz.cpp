// Text files as the program takes them (recipients, bodies): a zero byte
// refuses the file; otherwise UTF-8 comes back unchanged (a leading
// byte-order mark dropped), and any other bytes come back as the UTF-8 of
// their Windows-1250 characters.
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
    // Always valid UTF-8: the file's own when it was, else its Windows-1250
    // read, which iconv agrees with (but for the bytes it leaves unassigned).
    LW_FUZZ_CHECK(PoprawneUtf8(t.Tekst));
    if (t.Utf8 || PoprawneUtf8(bezZnaku)) {
        LW_FUZZ_CHECK(t.Tekst == bezZnaku);
        return 0;
    }
    if (bezZnaku.find_first_of("\x81\x83\x88\x90\x98") != std::string::npos)
        return 0;
    const std::string oczekiwany = NaUtf8(bezZnaku);
    LW_FUZZ_CHECK(t.Tekst == oczekiwany);
    return 0;
}
