// A few connections at once: the further ones opened at the same time,
// messages shared in turn, each further connection signed in once, fewer
// when the server refuses some or one of them breaks; a stop that cuts the
// opening short; and the real client against aiosmtpd over four connections.

#include <gtest/gtest.h>

#include "PolaczeniaTestowe.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "coders/IdException.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/connection/Polaczenia.h"
#include "message/IdMessage.h"
#include "smtp/IdAntiFreeze.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"

namespace {

// What the fake server does with the connections of one run. Its further
// connections open on threads of their own.
struct TSerwer {
    std::set<int> odmawia; // connections it refuses (the run's own is 1)
    int psujeSiePo = 0;    // > 0: connection 2 breaks at its message number this
    int klientow = 1;
    // Every connect waits until this many are under way at once, so that
    // connections opened one after another cannot all open. The wait is
    // bounded: such a run then fails instead of hanging.
    int naraz = 0;
    bool samotnie = false; // a connect gave up waiting for the others
    std::map<int, std::vector<std::string>> zdarzenia; // per connection
    std::map<int, std::vector<uint64_t>> numery;       // per connection

    void Zapisz(int nr, const std::string& co)
    {
        std::lock_guard<std::mutex> g(blokada);
        zdarzenia[nr].push_back(co);
    }
    void Spotkanie()
    {
        std::unique_lock<std::mutex> l(blokada);
        ++wToku;
        wszyscy.notify_all();
        if (!wszyscy.wait_for(l, std::chrono::seconds(5), [&] { return wToku >= naraz || samotnie; }))
            samotnie = true;
    }

private:
    std::mutex blokada;
    std::condition_variable wszyscy;
    int wToku = 0;
};

class TKlientUdawany : public TKlientPoczty {
public:
    TKlientUdawany(TSerwer& serwer, int nr) : serwer(serwer), nr(nr) {}

    void SetHost(const std::string&) override {}
    void SetUsername(const std::string&) override {}
    void SetPassword(const std::string&) override {}
    void SetAuthenticationType(TAuthenticationType) override {}
    void OpenLink(int) override
    {
        serwer.Zapisz(nr, "open");
        if (serwer.naraz > 0)
            serwer.Spotkanie();
        if (serwer.odmawia.count(nr))
            throw std::runtime_error("421 too many connections");
    }
    void SignIn() override { serwer.Zapisz(nr, "auth"); }
    void DeliverMessage(TIdMessage&) override {}
    void CloseLink() override { serwer.Zapisz(nr, "close"); }

    // One message under way at a time: each call reports the one before.
    std::vector<TDeliveryOutcome> Zlec(TIdMessage&, uint64_t numer) override
    {
        serwer.numery[nr].push_back(numer);
        std::vector<TDeliveryOutcome> wynik = Dokoncz();
        poprzedni = numer;
        if (nr == 2 && static_cast<int>(serwer.numery[nr].size()) == serwer.psujeSiePo)
            sprawny = false;
        return wynik;
    }
    std::vector<TDeliveryOutcome> Dokoncz() override
    {
        if (poprzedni == 0)
            return {};
        TDeliveryOutcome o;
        o.Tag = poprzedni;
        o.Recipients.push_back({"x@example.com", sprawny ? TRecipientFate::Sent : TRecipientFate::Deferred, 0, "", {}, {}});
        poprzedni = 0;
        return {o};
    }
    std::unique_ptr<TKlientPoczty> Kolejny() override
    {
        return std::make_unique<TKlientUdawany>(serwer, ++serwer.klientow);
    }

private:
    TSerwer& serwer;
    int nr;
    uint64_t poprzedni = 0;
};

struct TPrzebieg {
    int liczba = 0;
    std::vector<uint64_t> wyslane, odroczone;
};

// n connections asked for; the n - 1 further ones must open at once.
TPrzebieg Przebieg(TSerwer& serwer, int n, int wiadomosci)
{
    serwer.naraz = n - 1;
    TKlientUdawany glowny(serwer, 1);
    TPolaczenia polaczenia(glowny);
    TPrzebieg p;
    p.liczba = polaczenia.Otworz(n, true);
    auto zapisz = [&](const std::vector<TDeliveryOutcome>& wyniki) {
        for (const TDeliveryOutcome& o : wyniki)
            (o.AllSent() ? p.wyslane : p.odroczone).push_back(o.Tag);
    };
    TIdMessage list;
    for (int i = 1; i <= wiadomosci; ++i)
        zapisz(polaczenia.Zlec(list, static_cast<uint64_t>(i)));
    zapisz(polaczenia.Zamknij());
    std::sort(p.wyslane.begin(), p.wyslane.end());
    return p;
}

} // namespace

using TZdarzenia = std::map<int, std::vector<std::string>>;

TEST(Polaczenia, FurtherConnectionsOpenAtOnceAndTakeMessagesInTurn)
{
    TSerwer serwer;
    const TPrzebieg p = Przebieg(serwer, 4, 8);
    EXPECT_EQ(p.liczba, 4);
    EXPECT_FALSE(serwer.samotnie) << "the further connections opened one after another";
    const std::vector<std::string> podpisane = {"open", "auth", "close"};
    EXPECT_EQ(serwer.zdarzenia, (TZdarzenia{{2, podpisane}, {3, podpisane}, {4, podpisane}}));
    EXPECT_EQ(serwer.numery[1], (std::vector<uint64_t>{4, 8}));
    EXPECT_EQ(serwer.numery[2], (std::vector<uint64_t>{1, 5}));
    EXPECT_EQ(p.wyslane, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Polaczenia, OneConnectionIsTheRunsOwnAlone)
{
    TSerwer serwer;
    const TPrzebieg p = Przebieg(serwer, 1, 3);
    EXPECT_EQ(p.liczba, 1);
    EXPECT_TRUE(serwer.zdarzenia.empty());
    EXPECT_EQ(serwer.numery[1], (std::vector<uint64_t>{1, 2, 3}));
}

// Those refused are left out, whichever answered first; the others take
// their turns in the order they were made.
TEST(Polaczenia, FewerWhenTheServerRefusesSome)
{
    struct Przypadek {
        std::set<int> odmawia;
        int liczba;
        std::map<int, std::vector<uint64_t>> numery;
    };
    const std::vector<std::string> podpisane = {"open", "auth", "close"}, odmowione = {"open", "close"};
    for (const Przypadek& c : std::vector<Przypadek>{
             {{3, 4}, 2, {{1, {2, 4, 6}}, {2, {1, 3, 5}}}},
             {{3}, 3, {{1, {3, 6}}, {2, {1, 4}}, {4, {2, 5}}}},
             {{2, 3, 4}, 1, {{1, {1, 2, 3, 4, 5, 6}}}},
         }) {
        SCOPED_TRACE(c.liczba);
        TSerwer serwer;
        serwer.odmawia = c.odmawia;
        const TPrzebieg p = Przebieg(serwer, 4, 6);
        EXPECT_EQ(p.liczba, c.liczba);
        EXPECT_FALSE(serwer.samotnie);
        for (int nr = 2; nr <= 4; ++nr)
            EXPECT_EQ(serwer.zdarzenia[nr], c.odmawia.count(nr) ? odmowione : podpisane) << nr;
        EXPECT_EQ(serwer.numery, c.numery);
        EXPECT_EQ(p.wyslane, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6}));
    }
}

TEST(Polaczenia, ABrokenConnectionIsLeftOutAndItsMessageReported)
{
    TSerwer serwer;
    serwer.psujeSiePo = 2;
    const TPrzebieg p = Przebieg(serwer, 3, 9);
    EXPECT_EQ(serwer.numery[2], (std::vector<uint64_t>{1, 4}));
    EXPECT_EQ(p.odroczone, (std::vector<uint64_t>{4}));
    EXPECT_EQ(p.wyslane, (std::vector<uint64_t>{1, 2, 3, 5, 6, 7, 8, 9}));
}

TEST(Polaczenia, FourConnectionsToARealServer)
{
    AiosmtpdServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    TIdSMTP smtp;
    UstawPoczteProgramu(smtp, server.Port());
    smtp.Host = "127.0.0.1";
    smtp.HeloName = "klient";
    smtp.ReadTimeout = 10000;
    TKlientIdSMTP klient(smtp);
    klient.OpenLink();
    TPolaczenia polaczenia(klient);
    ASSERT_EQ(polaczenia.Otworz(4, false), 4);
    const int wyslane = WyslijPrzezPolaczenia(polaczenia, 40);
    klient.CloseLink();
    EXPECT_EQ(wyslane, 40);
    std::vector<std::string> adresy;
    for (const StoredMessage& m : server.Messages(40))
        adresy.insert(adresy.end(), m.rcptTos.begin(), m.rcptTos.end());
    std::sort(adresy.begin(), adresy.end());
    EXPECT_EQ(adresy.size(), 40u);
    EXPECT_EQ(std::adjacent_find(adresy.begin(), adresy.end()), adresy.end()) << "each recipient once";
}

// Further connections sign in as the run's own did: the server offers
// PLAIN alone, and every message arrives from the signed-in user.
TEST(Polaczenia, FurtherConnectionsSignInWithPlainToo)
{
    AiosmtpdOptions opcje;
    opcje.login = "jan:sekret";
    opcje.noAuth = {"LOGIN"};
    AiosmtpdServer server(opcje);
    ASSERT_TRUE(server.Start()) << server.Error();
    TIdSMTP smtp;
    UstawPoczteProgramu(smtp, server.Port());
    smtp.Host = "127.0.0.1";
    smtp.HeloName = "klient";
    smtp.Username = "jan";
    smtp.Password = "sekret";
    TKlientIdSMTP klient(smtp);
    klient.OpenLink();
    klient.Zaloguj(TMetodaLogowania::Plain, "");
    TPolaczenia polaczenia(klient);
    ASSERT_EQ(polaczenia.Otworz(3, true), 3);
    const int wyslane = WyslijPrzezPolaczenia(polaczenia, 6);
    klient.CloseLink();
    EXPECT_EQ(wyslane, 6);
    for (const StoredMessage& m : server.Messages(6))
        EXPECT_EQ(m.login, "jan");
}

// A server that takes the connections but never greets. A stop left
// unanswered (the pump raises, as the window's does once the request is
// TZatrzymanie::Zwloka old) cuts the waits of every further connection at
// once, rather than leaving the run to wait out the greeting's limit; until
// then the calling thread pumped.
TEST(Polaczenia, AStopCutsTheOpeningShort)
{
    // The kernel completes the connects; nobody ever accepts them.
    const int nasluch = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t dlugosc = sizeof adres;
    ASSERT_EQ(::bind(nasluch, reinterpret_cast<sockaddr*>(&adres), sizeof adres), 0);
    ASSERT_EQ(::listen(nasluch, 8), 0);
    ASSERT_EQ(::getsockname(nasluch, reinterpret_cast<sockaddr*>(&adres), &dlugosc), 0);

    class TPompa : public TIdAntiFreezeBase {
    public:
        void PumpMessages() override
        {
            if (++razy == 3)
                throw EIdException("Operation aborted.");
        }
        int razy = 0;
    } pompa;
    pompa.IdleTimeOut = 20;
    TIdSMTP smtp;
    UstawPoczteProgramu(smtp, ntohs(adres.sin_port));
    smtp.Host = "127.0.0.1";
    smtp.HeloName = "klient";
    TKlientIdSMTP klient(smtp);
    klient.SetTimeLimit(30);   // the longest any wait could last
    TPolaczenia polaczenia(klient);
    const auto poczatek = std::chrono::steady_clock::now();
    EXPECT_EQ(polaczenia.Otworz(4, false), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - poczatek, std::chrono::seconds(15));
    EXPECT_EQ(pompa.razy, 3);
    ::close(nasluch);
}
