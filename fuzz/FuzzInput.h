#pragma once
// Helpers shared by the fuzz targets: a reader that cuts the fuzzer's bytes
// into the pieces a target needs, and a check that stops the process, so that
// both libFuzzer and the corpus replay notice a broken property.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define LW_FUZZ_CHECK(cond)                                                          \
    do {                                                                             \
        if (!(cond)) {                                                               \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, \
                         #cond);                                                     \
            std::abort();                                                            \
        }                                                                            \
    } while (0)

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool Empty() const { return at >= size; }
    std::size_t Left() const { return size - at; }

    uint8_t Byte()
    {
        return at < size ? data[at++] : 0;
    }

    // A text of up to `limit` bytes whose length is given by the next byte
    // (or two bytes when limit > 255).
    std::string Text(std::size_t limit)
    {
        std::size_t length = Byte();
        if (limit > 255)
            length = length << 8 | Byte();
        length %= limit + 1;
        return Take(length);
    }

    // Everything left.
    std::string Rest() { return Take(Left()); }

    std::string Take(std::size_t count)
    {
        if (count > Left())
            count = Left();
        std::string text(reinterpret_cast<const char*>(data + at), count);
        at += count;
        return text;
    }

private:
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};
