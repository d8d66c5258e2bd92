#pragma once
// Splitting text files into lines the way the program's text lists do it.

#include <string>
#include <vector>

// Lines end with CR LF, LF alone or CR alone; a break at the very end makes
// no empty last line, every other empty line counts. With zeroKonczy a zero
// byte ends the text (what follows it is ignored).
std::vector<std::string> PodzielNaLinie(const std::string& tekst, bool zeroKonczy);

// A text file's bytes as an editor's text, the way "Wczytaj z pliku" takes a
// body or a signature: the text ends at the first zero byte, and every lone
// CR, lone LF, CR LF and LF CR becomes one CR LF.
std::string TekstZPliku(const std::string& bajty);
