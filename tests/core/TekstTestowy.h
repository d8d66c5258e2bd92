#pragma once
// Tests write their Polish texts in UTF-8 and compare the program's
// Windows-1250 bytes against this conversion, so that a wrong byte in the
// program's own literals cannot hide behind the same wrong byte here.

#include <iconv.h>
#include <stdexcept>
#include <string>

inline std::string W1250(const std::string& utf8)
{
    iconv_t cd = ::iconv_open("WINDOWS-1250", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv_open");
    std::string wynik(utf8.size() + 1, '\0');
    char* wej = const_cast<char*>(utf8.data());
    std::size_t wejDl = utf8.size();
    char* wyj = wynik.data();
    std::size_t wyjDl = wynik.size();
    std::size_t r = ::iconv(cd, &wej, &wejDl, &wyj, &wyjDl);
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1))
        throw std::runtime_error("not Windows-1250: " + utf8);
    wynik.resize(wynik.size() - wyjDl);
    return wynik;
}
