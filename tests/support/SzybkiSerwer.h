#pragma once
// A loopback SMTP sink that answers every command at once, on its own
// thread: the "fast local server" against which a run never goes idle.
// It takes one connection after another, accepts every message and counts
// them.
//
//   SzybkiSerwer serwer;
//   client.Port = serwer.Port(); ...
//   serwer.Wiadomosci();   // messages taken so far

#include <atomic>
#include <cstdint>
#include <thread>

class SzybkiSerwer {
public:
    SzybkiSerwer();
    ~SzybkiSerwer();
    SzybkiSerwer(const SzybkiSerwer&) = delete;
    SzybkiSerwer& operator=(const SzybkiSerwer&) = delete;

    uint16_t Port() const { return port; }
    int Wiadomosci() const { return wiadomosci.load(); }

private:
    void Dzialaj();
    void Obsluz(int polaczenie);

    int nasluch = -1;
    int budzik[2] = {-1, -1};
    uint16_t port = 0;
    std::atomic<int> wiadomosci{0};
    std::atomic<bool> koniec{false};
    std::thread watek;
};
