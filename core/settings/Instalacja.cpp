/*
 * Finds where the program's own files lie, starting from the program's directory. A program in a
 * directory named bin, whose parent holds the share subdirectory that DaneWspolne names, counts as
 * installed: its data and default sound come from that subdirectory. Otherwise they lie beside the
 * program.
 */
#include "core/settings/Instalacja.h"

namespace {

std::filesystem::path DaneWspolne(const std::filesystem::path& katalogProgramu)
{
    return katalogProgramu.parent_path() / "share" / "listowiec";
}

} // namespace

bool ProgramWspolny(const std::filesystem::path& katalogProgramu)
{
    std::error_code blad;
    return katalogProgramu.filename() == "bin" && std::filesystem::is_directory(DaneWspolne(katalogProgramu), blad);
}

std::filesystem::path KatalogDanych(const std::filesystem::path& katalogProgramu)
{
    return ProgramWspolny(katalogProgramu) ? DaneWspolne(katalogProgramu) : katalogProgramu;
}

std::filesystem::path KatalogDzwieku(const std::filesystem::path& katalogUstawien,
                                     const std::filesystem::path& katalogDanych)
{
    std::error_code blad;
    return std::filesystem::is_regular_file(katalogUstawien / "Koniec.wav", blad) ? katalogUstawien : katalogDanych;
}
