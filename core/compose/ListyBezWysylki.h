#pragma once
// The messages of a mailing built without any server: for the dry run that
// writes them to files and for the preview of one recipient's message.
// They are built exactly as a run builds them (one shared message, the
// personal parts per recipient) and written by the client's own writer.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/compose/ListyOsobiste.h"
#include "core/recipients/Odbiorcy.h"
#include "core/settings/Ustawienia.h"

class TIdMessage;

class TListyBezWysylki {
public:
    // The records are copied; tresc is the body text (CR LF between lines).
    // Raises what PrzygotujWiadomosc raises (a sender it cannot parse).
    TListyBezWysylki(const TKonfigData& konfig, const TGlownaData& glowna, const TDolaczData& dolacz,
                     const std::string& tresc, const std::string& plikOdbiorcow);
    ~TListyBezWysylki();

    const TOdbiorcy& Odbiorcy() const { return odbiorcy; }
    const TListyOsobiste& Listy() const { return *listy; }

    // Row n's message, as the server would keep it after DATA. Raises for
    // a recipient entry the address parser refuses.
    std::string Bajty(std::size_t n);

    // Writes every message as DIR/0001.eml, DIR/0002.eml ... (as many
    // digits as the count needs, at least four), numbered as the run counts
    // recipients. Returns the numbers whose entry could not be addressed
    // (no file is written for them). A file that cannot be written raises.
    std::vector<std::size_t> ZapiszWszystkie(const std::filesystem::path& katalog);
    // Why the entry of number n (as ZapiszWszystkie returns them) was not
    // written: the address reader's words (Polish, UTF-8).
    std::string Powod(std::size_t n) const;

private:
    TKonfigData konfig;
    TGlownaData glowna;
    TDolaczData dolacz;
    std::string tresc;
    TOdbiorcy odbiorcy;
    std::unique_ptr<TListyOsobiste> listy;
    std::unique_ptr<TIdMessage> list;
    std::map<std::size_t, std::string> powody;
};
