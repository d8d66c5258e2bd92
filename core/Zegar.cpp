/*
 * The real clock is one process-wide instance made on first use: it reads the steady and calendar
 * clocks and sleeps the calling thread.
 */
#include "core/Zegar.h"

#include <thread>

namespace {

class TZegarSystemowy final : public TZegar {
public:
    Chwila Teraz() override { return std::chrono::steady_clock::now(); }
    std::time_t Kalendarz() override { return std::time(nullptr); }
    void Spij(std::chrono::milliseconds ms) override { std::this_thread::sleep_for(ms); }
};

} // namespace

TZegar& ZegarSystemowy()
{
    static TZegarSystemowy zegar;
    return zegar;
}
