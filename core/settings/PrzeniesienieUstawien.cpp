/*
 * Keeps one process-wide map, guarded by a mutex, from each target INI path to the
 * program-directory file that reads go to until the target is first saved.
 * PrzenosUstawieniaZKataloguProgramu adds a pair. PlikDoOdczytu and ZrodloPrzeniesienia answer
 * reads and the first write from the map. ZapisanoPlik removes the pair after a successful save
 * and calls the listener. Paths are compared in absolute, lexically normal form, so two spellings
 * of one file match.
 */
#include "core/settings/PrzeniesienieUstawien.h"

#include <map>
#include <mutex>
#include <unistd.h>

#include "core/settings/Ustawienia.h"

namespace {

struct TStan {
    std::mutex blokada;
    std::map<std::filesystem::path, std::filesystem::path> zrodla;   // target -> source
    TPowiadomienieOPrzeniesieniu powiadomienie;
};

TStan& Stan()
{
    static TStan stan;
    return stan;
}

std::filesystem::path Bezwzgledna(const std::filesystem::path& sciezka)
{
    std::error_code blad;
    std::filesystem::path wynik = std::filesystem::absolute(sciezka, blad);
    // When the absolute form cannot be had, the path is only normalized, and it then matches only
    // paths spelled the same way.
    return (blad ? sciezka : wynik).lexically_normal();
}

} // namespace

bool PrzenosUstawieniaZKataloguProgramu(const std::filesystem::path& katalogProgramu,
                                        const std::filesystem::path& katalogUstawien)
{
    const std::filesystem::path zrodlo = Bezwzgledna(katalogProgramu / NazwaPlikuIni);
    const std::filesystem::path cel = Bezwzgledna(katalogUstawien / NazwaPlikuIni);
    std::error_code blad;
    // A target that already exists, even an empty one, is never started from the program's file,
    // and an unreadable source is not registered.
    if (zrodlo == cel || !std::filesystem::is_regular_file(zrodlo, blad)
        || ::access(zrodlo.c_str(), R_OK) != 0 || std::filesystem::exists(cel, blad))
        return false;
    TStan& stan = Stan();
    std::lock_guard<std::mutex> zamek(stan.blokada);
    stan.zrodla[cel] = zrodlo;
    return true;
}

std::filesystem::path ZrodloPrzeniesienia(const std::filesystem::path& plik)
{
    TStan& stan = Stan();
    std::lock_guard<std::mutex> zamek(stan.blokada);
    if (stan.zrodla.empty())
        return {};
    auto it = stan.zrodla.find(Bezwzgledna(plik));
    return it == stan.zrodla.end() ? std::filesystem::path() : it->second;
}

std::filesystem::path PlikDoOdczytu(const std::filesystem::path& plik)
{
    std::filesystem::path zrodlo = ZrodloPrzeniesienia(plik);
    std::error_code blad;
    // Once the target exists on disk it is read, even while its pair is still registered.
    if (zrodlo.empty() || std::filesystem::exists(plik, blad))
        return plik;
    return zrodlo;
}

void ZapisanoPlik(const std::filesystem::path& plik)
{
    TStan& stan = Stan();
    std::filesystem::path zrodlo;
    TPowiadomienieOPrzeniesieniu powiadomienie;
    {
        std::lock_guard<std::mutex> zamek(stan.blokada);
        if (stan.zrodla.empty())
            return;
        auto it = stan.zrodla.find(Bezwzgledna(plik));
        if (it == stan.zrodla.end())
            return;
        zrodlo = it->second;
        stan.zrodla.erase(it);
        powiadomienie = stan.powiadomienie;
    }
    // The listener is copied under the lock and called after the lock is released, so it may call
    // these functions again without deadlock; the pair is erased first, so the listener hears of
    // each move once.
    if (powiadomienie)
        powiadomienie(zrodlo, Bezwzgledna(plik));
}

void UstawPowiadomienieOPrzeniesieniu(TPowiadomienieOPrzeniesieniu powiadomienie)
{
    TStan& stan = Stan();
    std::lock_guard<std::mutex> zamek(stan.blokada);
    stan.powiadomienie = std::move(powiadomienie);
}
