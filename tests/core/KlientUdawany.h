#pragma once
// A server the mailing-run tests play, and clients of it that the run drives
// through the client seam: one that answers each message at once (command by
// command), or one whose outcomes come back one message late (pipelining),
// with further connections of its kind that the server may refuse or drop.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/connection/KlientPoczty.h"
#include "message/IdMessage.h"
#include "smtp/IdTCPConnection.h"

// What every connection of a run shares: who got what, and the rules.
struct TSerwerUdawany {
    std::vector<std::string> dostarczone;   // "connection:address" as accepted
    std::string odrzucany;                  // refused with 550
    std::string odkladany;                  // 451 at its first tries, taken at the next
    int odkladanyRazy = 1;                  // how many tries it is deferred
    std::string niepisany;                  // its message cannot be written at all
    std::string niepewny;                   // its text leaves, then the connection is lost: in doubt
    bool bezLogowania = false;              // every MAIL FROM refused: 530, sign-in needed
    std::map<std::string, int> proby;
    // Called for each message whose text leaves, with its address, once the
    // run has been told (what a kill -9 at that moment would leave behind).
    std::function<void(const std::string&)> tekstWyszedl;
    int zrywaneNr = -1;                     // this connection breaks (421) at its second message
    int polaczen = 0;
    int maksPolaczen = 100;                 // further connects are refused

    // How many times each address was taken, whatever the connection.
    std::map<std::string, int> Razy() const
    {
        std::map<std::string, int> razy;
        for (const std::string& d : dostarczone)
            ++razy[d.substr(d.find(':') + 1)];
        return razy;
    }
};

inline const char* const NiePisze = "Cannot open the attachment.";

class TKlientPotokowy : public TKlientPoczty {
public:
    TKlientPotokowy(TSerwerUdawany& serwer, bool potokowo) : serwer(serwer), potokowo(potokowo) {}

    void SetHost(const std::string&) override {}
    void SetUsername(const std::string&) override {}
    void SetPassword(const std::string&) override {}
    void SetAuthenticationType(TAuthenticationType) override {}
    void OpenLink(int) override
    {
        // The further connections open at once, each on a thread of its own.
        static std::mutex blokada;
        std::lock_guard<std::mutex> g(blokada);
        if (serwer.polaczen >= serwer.maksPolaczen)
            throw EIdException("421 too many connections");
        nr = serwer.polaczen++;
        sprawny = true;
    }
    void SignIn() override {}
    void DeliverMessage(TIdMessage& m) override
    {
        if (m.Recipients[0].Address == serwer.niepisany)
            throw EIdException(NiePisze);
        if (m.Recipients[0].Address == serwer.odrzucany)
            throw EIdException("550 no");
        if (m.Recipients[0].Address == serwer.odkladany && serwer.proby[serwer.odkladany]++ < serwer.odkladanyRazy)
            throw EIdProtocolReplyError(451, "later");
        serwer.dostarczone.push_back(std::to_string(nr) + ":" + m.Recipients[0].Address);
    }
    void CloseLink() override {}
    bool Potokowo() const override { return potokowo; }

    // The outcome of a message is known only when the next one is handed
    // over (or at the end), as with a pipelining server.
    std::vector<TDeliveryOutcome> Zlec(TIdMessage& m, uint64_t numer) override
    {
        const std::string adres = m.Recipients.Count() ? m.Recipients[0].Address : "";
        if (adres == serwer.niepisany)
            throw EIdException(NiePisze);
        std::vector<TDeliveryOutcome> gotowe = Dokoncz();
        TDeliveryOutcome w;
        w.Tag = numer;
        if (!sprawny || (++przyjete == 2 && nr == serwer.zrywaneNr)) {
            sprawny = false;
            w.Recipients.push_back({adres, TRecipientFate::Deferred, 421, "closing", {}, {}});
        } else if (adres == serwer.niepewny) {
            if (poWyslaniu)
                poWyslaniu(numer);
            sprawny = false;
            w.Recipients.push_back({adres, TRecipientFate::InDoubt, 0, "connection lost", {}, TSmtpWait::Final});
        } else if (serwer.bezLogowania) {
            w.Recipients.push_back({adres, TRecipientFate::Refused, 530, "5.7.0 Authentication required", {},
                                    TSmtpWait::Mail});
        } else if (adres == serwer.odrzucany) {
            w.Recipients.push_back({adres, TRecipientFate::Refused, 550, "no", {}, {}});
        } else if (adres == serwer.odkladany && serwer.proby[adres]++ < serwer.odkladanyRazy) {
            w.Recipients.push_back({adres, TRecipientFate::Deferred, 451, "later", {}, {}});
        } else {
            if (poWyslaniu)
                poWyslaniu(numer);
            if (serwer.tekstWyszedl)
                serwer.tekstWyszedl(adres);
            serwer.dostarczone.push_back(std::to_string(nr) + ":" + adres);
            w.Recipients.push_back({adres, TRecipientFate::Sent, 250, "ok", {}, {}});
        }
        if (potokowo)
            czeka.push_back(std::move(w));
        else
            gotowe.push_back(std::move(w));
        return gotowe;
    }
    std::vector<TDeliveryOutcome> Dokoncz() override { return std::exchange(czeka, {}); }
    void SetOnQueuedTextSent(std::function<void(uint64_t)> handler) override { poWyslaniu = std::move(handler); }
    std::unique_ptr<TKlientPoczty> Kolejny() override { return std::make_unique<TKlientPotokowy>(serwer, potokowo); }

private:
    TSerwerUdawany& serwer;
    bool potokowo;
    int nr = -1;
    int przyjete = 0;
    std::vector<TDeliveryOutcome> czeka;
    std::function<void(uint64_t)> poWyslaniu;
};

