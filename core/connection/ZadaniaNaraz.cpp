#include "core/connection/ZadaniaNaraz.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/connection/OczekiwaniePorzucone.h"
#include "smtp/IdAntiFreeze.h"

namespace {

// The pump of a job's thread: nothing to pump there, only the calling
// thread's decision to give up to pass on.
class TPompaZadania final : public TIdAntiFreezeBase {
public:
    explicit TPompaZadania(const std::atomic<bool>& porzucone)
        : TIdAntiFreezeBase(ThisThreadOnly{}), porzucone(porzucone)
    {
        IdleTimeOut = 100;
    }
    void PumpMessages() override
    {
        if (porzucone.load())
            throw EOczekiwaniePorzucone();
    }

private:
    const std::atomic<bool>& porzucone;
};

struct TStan {
    std::mutex blokada;
    std::condition_variable koniec;
    std::size_t trwa = 0;
    std::atomic<bool> porzucone{false};
};

void Wykonaj(const std::function<void()>& zadanie) noexcept
{
    try {
        zadanie();
    } catch (...) {
        // A job reports its own failures; none may end the program.
    }
}

void Zakonczone(TStan& stan)
{
    std::lock_guard<std::mutex> g(stan.blokada);
    --stan.trwa;
    stan.koniec.notify_all();
}

// Waits until no job is left, pumping as a network wait of this thread
// does, in slices of at most 125 ms (as the connect's wait).
void Czekaj(TStan& stan)
{
    std::unique_lock<std::mutex> blokada(stan.blokada);
    while (stan.trwa > 0) {
        if (stan.porzucone.load() || !TIdAntiFreezeBase::ShouldPump()) {
            stan.koniec.wait(blokada, [&] { return stan.trwa == 0; });
            break;
        }
        const int plaster = std::clamp(CurrentAntiFreeze()->IdleTimeOut, 1, 125);
        if (stan.koniec.wait_for(blokada, std::chrono::milliseconds(plaster), [&] { return stan.trwa == 0; }))
            break;
        blokada.unlock();
        try {
            TIdAntiFreezeBase::PumpIfDue(true, false);
        } catch (...) {
            // Given up: every job's next slice raises too.
            stan.porzucone = true;
        }
        blokada.lock();
    }
}

} // namespace

void WykonajNaraz(const std::vector<std::function<void()>>& zadania)
{
    TStan stan;
    std::vector<std::thread> watki;
    watki.reserve(zadania.size());
    for (const std::function<void()>& zadanie : zadania) {
        {
            std::lock_guard<std::mutex> g(stan.blokada);
            ++stan.trwa;
        }
        try {
            watki.emplace_back([&zadanie, &stan] {
                {
                    TPompaZadania pompa(stan.porzucone);
                    Wykonaj(zadanie);
                }
                Zakonczone(stan);
            });
        } catch (const std::system_error&) {
            // No thread to spare: this one waits its turn here, where the
            // window's pump serves its waits as ever.
            Wykonaj(zadanie);
            Zakonczone(stan);
        }
    }
    Czekaj(stan);
    for (std::thread& w : watki)
        w.join();
}
