/*
 * Keeps one outcome per recipient line number in a byte vector that grows on demand. A slot of 0
 * means no outcome, and any other value is the TLos value plus one. The iterator walks the vector
 * in line order and skips the empty slots.
 */
#include "core/results/LosyLinii.h"

void TLosyLinii::Ustaw(std::size_t nr, TLos los)
{
    if (nr >= losy.size())
        losy.resize(nr + 1, 0);
    losy[nr] = static_cast<std::uint8_t>(1 + static_cast<int>(los));
}

std::optional<TLos> TLosyLinii::Los(std::size_t nr) const
{
    if (nr >= losy.size() || losy[nr] == 0)
        return std::nullopt;
    return static_cast<TLos>(losy[nr] - 1);
}

TLosyLinii::const_iterator TLosyLinii::find(std::size_t nr) const
{
    return Los(nr) ? const_iterator(this, nr) : end();
}

TLosyLinii::const_iterator::const_iterator(const TLosyLinii* losy, std::size_t nr) : losy(losy), nr(nr)
{
    Ustaw();
}

void TLosyLinii::const_iterator::Ustaw()
{
    const std::vector<std::uint8_t>& tabela = losy->losy;
    // This loop skips empty slots; past the end, wpis is left unchanged.
    while (nr < tabela.size() && tabela[nr] == 0)
        ++nr;
    if (nr < tabela.size())
        wpis = {nr, static_cast<TLos>(tabela[nr] - 1)};
}

TLosyLinii::const_iterator& TLosyLinii::const_iterator::operator++()
{
    ++nr;
    Ustaw();
    return *this;
}

TLosyLinii::const_iterator TLosyLinii::const_iterator::operator++(int)
{
    const_iterator przed = *this;
    ++*this;
    return przed;
}
