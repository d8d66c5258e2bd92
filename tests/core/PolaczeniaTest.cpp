// A few connections at once: messages shared in turn, each further
// connection signed in once, fewer when the server refuses more or one of
// them breaks; and the real client against aiosmtpd over four connections.

#include <gtest/gtest.h>

#include "PolaczeniaTestowe.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "core/connection/KlientIdSMTP.h"
#include "core/connection/Polaczenia.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "support/AiosmtpdServer.h"

namespace {

// What the fake server does with the connections of one run.
struct TSerwer {
    int przyjmuje = 100; // connections it takes, the run's own included
    int psujeSiePo = 0;  // > 0: connection 2 breaks at its message number this
    int klientow = 1;
    std::vector<std::string> zdarzenia;
    std::map<int, std::vector<uint64_t>> numery; // per connection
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
        serwer.zdarzenia.push_back("open " + std::to_string(nr));
        if (nr > serwer.przyjmuje)
            throw std::runtime_error("421 too many connections");
    }
    void SignIn() override { serwer.zdarzenia.push_back("auth " + std::to_string(nr)); }
    void DeliverMessage(TIdMessage&) override {}
    void CloseLink() override { serwer.zdarzenia.push_back("close " + std::to_string(nr)); }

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

TPrzebieg Przebieg(TSerwer& serwer, int n, int wiadomosci)
{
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

TEST(Polaczenia, MessagesGoInTurnAndEachConnectionSignsInOnce)
{
    TSerwer serwer;
    const TPrzebieg p = Przebieg(serwer, 4, 8);
    EXPECT_EQ(p.liczba, 4);
    EXPECT_EQ(serwer.zdarzenia, (std::vector<std::string>{"open 2", "auth 2", "open 3", "auth 3", "open 4",
                                                          "auth 4", "close 2", "close 3", "close 4"}));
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

TEST(Polaczenia, FewerWhenTheServerRefusesMore)
{
    TSerwer serwer;
    serwer.przyjmuje = 2;
    const TPrzebieg p = Przebieg(serwer, 4, 4);
    EXPECT_EQ(p.liczba, 2);
    EXPECT_EQ(serwer.zdarzenia, (std::vector<std::string>{"open 2", "auth 2", "open 3", "close 3", "close 2"}));
    EXPECT_EQ(p.wyslane, (std::vector<uint64_t>{1, 2, 3, 4}));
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
