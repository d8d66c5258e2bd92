#include "support/KatalogTymczasowy.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

TKatalogTymczasowy::TKatalogTymczasowy(const std::string& przedrostek)
{
    std::string wzor = (std::filesystem::temp_directory_path() / (przedrostek + "-XXXXXX")).string();
    if (::mkdtemp(wzor.data()) == nullptr)
        throw std::runtime_error("mkdtemp " + wzor);
    sciezka = wzor;
}

TKatalogTymczasowy::~TKatalogTymczasowy()
{
    // A test may have taken the owner's rights away to provoke a write error.
    std::error_code blad;
    std::filesystem::permissions(sciezka, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, blad);
    std::filesystem::remove_all(sciezka, blad);
}
