#pragma once
// A request to stop a mailing run, from the window's "Przerwij" button or a
// signal. The run looks at it between recipients and during its pauses: the
// message in flight is finished first. A wait on a server that does not
// answer is cut only once the request is Zwloka old (the front end's idle
// pump asks Porzucic() and then makes the wait fail), and the message is
// then recorded in doubt.

#include <atomic>
#include <chrono>

class TZatrzymanie {
public:
    static constexpr std::chrono::seconds Zwloka{3};

    // Safe in a signal handler.
    void Popros() noexcept { zadano.store(true, std::memory_order_relaxed); }
    bool Zadano() const noexcept { return zadano.load(std::memory_order_relaxed); }
    // A new run starts without a request.
    void Wyczysc() noexcept
    {
        zadano.store(false, std::memory_order_relaxed);
        zauwazono = false;
    }
    // True once the request has been seen for Zwloka: the wait under way is
    // to be given up. The first call that sees the request starts the count.
    bool Porzucic(std::chrono::steady_clock::time_point teraz)
    {
        if (!Zadano())
            return false;
        if (!zauwazono) {
            zauwazono = true;
            odKiedy = teraz;
        }
        return teraz - odKiedy >= Zwloka;
    }

private:
    std::atomic<bool> zadano{false};
    bool zauwazono = false;
    std::chrono::steady_clock::time_point odKiedy{};
};
