#pragma once
// Settings left where the user cannot write them - an INI file beside a
// program installed in a read-only directory - are not lost: they are read
// from there until the first save, which starts the user's own file with
// their content. The front end is told once where the settings now live.

#include <filesystem>
#include <functional>

// When katalogUstawien is not katalogProgramu, katalogProgramu holds a
// Listowiec.ini and katalogUstawien holds none yet, reads of
// katalogUstawien's INI go to the program's until the first save there.
// Returns whether that is the case.
bool PrzenosUstawieniaZKataloguProgramu(const std::filesystem::path& katalogProgramu,
                                        const std::filesystem::path& katalogUstawien);

// What the INI layer calls. The file to read in place of plik (plik itself
// when nothing is being carried over to it).
std::filesystem::path PlikDoOdczytu(const std::filesystem::path& plik);
// The file whose content a first write of plik starts from, or an empty
// path.
std::filesystem::path ZrodloPrzeniesienia(const std::filesystem::path& plik);
// A write of plik has succeeded: the carrying over ends and the listener
// hears of it.
void ZapisanoPlik(const std::filesystem::path& plik);

// Who hears that settings have moved: the old file and the new one.
using TPowiadomienieOPrzeniesieniu =
    std::function<void(const std::filesystem::path& zrodlo, const std::filesystem::path& cel)>;
void UstawPowiadomienieOPrzeniesieniu(TPowiadomienieOPrzeniesieniu powiadomienie);
