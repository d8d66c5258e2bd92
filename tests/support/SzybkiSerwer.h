#pragma once
// A loopback SMTP sink that answers every command at once, on its own
// thread: the "fast local server" against which a run never goes idle, and
// the benchmarks' sink (what they measure is then the client's own work).
// It takes one connection after another, accepts every message and counts
// them; it reads commands in batches, so it can be offered PIPELINING.
//
//   SzybkiSerwer serwer;
//   client.Port = serwer.Port(); ...
//   serwer.Wiadomosci();   // messages taken so far

#include <atomic>
#include <cstdint>
#include <thread>

class SzybkiSerwer {
public:
    // potokowo: the EHLO reply offers PIPELINING (RFC 2920).
    explicit SzybkiSerwer(bool potokowo = false);
    ~SzybkiSerwer();
    SzybkiSerwer(const SzybkiSerwer&) = delete;
    SzybkiSerwer& operator=(const SzybkiSerwer&) = delete;

    uint16_t Port() const { return port; }
    int Wiadomosci() const { return wiadomosci.load(); }
    // The most commands that came in one read (more than one: pipelined).
    int NajwiecejNaRaz() const { return najwiecej.load(); }

private:
    void Dzialaj();
    void Obsluz(int polaczenie);

    bool potokowo;
    int nasluch = -1;
    int budzik[2] = {-1, -1};
    uint16_t port = 0;
    std::atomic<int> wiadomosci{0};
    std::atomic<int> najwiecej{0};
    std::atomic<bool> koniec{false};
    std::thread watek;
};
