#pragma once
// The last fate recorded for each recipient line, one byte a line: what a
// resume keeps of a results file, however many rows the file has. Read
// through Los(nr); find, begin and end walk it as the map of line numbers
// it stands for, so code written against such a map reads it unchanged.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "core/connection/WynikDostawy.h"

class TLosyLinii {
public:
    using value_type = std::pair<std::size_t, TLos>;

    // The lines that have a fate, in order of their numbers.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TLosyLinii::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return wpis; }
        pointer operator->() const { return &wpis; }
        const_iterator& operator++();
        const_iterator operator++(int);
        bool operator==(const const_iterator& inny) const { return nr == inny.nr; }
        bool operator!=(const const_iterator& inny) const { return nr != inny.nr; }

    private:
        friend class TLosyLinii;
        const_iterator(const TLosyLinii* losy, std::size_t nr);
        void Ustaw();   // from the first line with a fate at nr or after it
        const TLosyLinii* losy = nullptr;
        std::size_t nr = 0;
        value_type wpis{};
    };
    using iterator = const_iterator;

    // Records los as line nr's fate, in place of any earlier one.
    void Ustaw(std::size_t nr, TLos los);
    // Line nr's fate; nothing when no row names that line.
    std::optional<TLos> Los(std::size_t nr) const;
    bool empty() const { return begin() == end(); }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, losy.size()); }
    const_iterator find(std::size_t nr) const;

private:
    // By line number: 0 when the line has no fate, else 1 + the fate.
    std::vector<std::uint8_t> losy;
};
