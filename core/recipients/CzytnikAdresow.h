#pragma once
// Addresses as users type them, read as RFC 5322 3.4 says (with RFC 6532 for
// UTF-8): display names of atoms and quoted strings (quoted pairs inside),
// encoded words in them (RFC 2047), angle addresses, comments (nested),
// quoted local parts, domain literals, groups ("Znajomi: a@x, b@y;") and
// several addresses in one text. What the envelope needs is checked too:
// RFC 5321 4.1.2 domains (letters, digits, hyphens; an internationalised
// domain in its A-label form through IDNA2008), and the lengths of
// RFC 5321 4.5.3.1. A text that is not a valid list of addresses gives no
// address at all, only the first thing wrong with it: nothing is ever sent
// to part of a line, or to a guess.
//
// Beyond RFC 5322 a ";" also separates two addresses outside a group, as
// lists written for this program always had it ("a@x; b@y"); each side must
// still be a whole address ("Dział; sprzedaż <a@x>" is refused).
//
// Text in and out is UTF-8. Everything here accepts arbitrary bytes and
// runs in time linear in the input.
//
//     const TAdresy a = TCzytnikAdresow::Lista("Jan <jan@łódź.pl>, ewa@example.com");
//     if (a.Blad) pokaz(OpisBledu(*a.Blad));
//     else for (const TAdres& x : a.Lista) wyslij(x.Koperta());

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TAdres {
    std::string Nazwa;         // the display name, decoded; "" when none
    std::string Lokalna;       // the local part, quotes and quoted pairs resolved
    std::string Domena;        // the domain as typed (U-labels, or a [literal])
    std::string DomenaAscii;   // the domain as it goes out (A-labels)

    // local@domain as the program keeps it (the local part unquoted, the
    // domain in A-labels): the form TIdEMailAddressItem::Address holds.
    std::string Adres() const { return Lokalna + "@" + DomenaAscii; }
    // The address as it is written in the envelope and in headers: the
    // local part quoted when it is no dot-atom (see ZapisAdresu).
    std::string Koperta() const;
    // The local part needs SMTPUTF8 (RFC 6531) to be sent.
    bool LokalnaUtf8() const;
};

struct TBladAdresu {
    enum TRodzaj {
        BrakAdresu,             // nothing but blanks, commas or empty groups
        ZnakSterujacy,          // a control character (a line break included)
        NieUtf8,                // bytes that are not UTF-8
        OtwartyCudzyslow,       // a quoted string never closed
        OtwartyKomentarz,       // a "(" never closed
        OtwartyNawiasOstry,     // a "<" never closed
        OtwartaGrupa,           // a group without its closing ";"
        GrupaWGrupie,           // a ":" inside a group
        NieoczekiwanyZnak,      // a character where none of its kind can stand
        BrakMalpy,              // words that are no address: no "@"
        BrakCzesciLokalnej,     // nothing before "@"
        BrakDomeny,             // nothing after "@"
        ZlaCzescLokalna,        // words before "@" that are no local part
        ZlaDomena,              // no domain a server can be found under
        DlugaCzescLokalna,      // over 64 octets (RFC 5321 4.5.3.1.1)
        DlugaDomena,            // over 255 octets (RFC 5321 4.5.3.1.2)
        DlugaSciezka,           // over 256 octets with "<" and ">" (RFC 5321 4.5.3.1.3)
    } Rodzaj = BrakAdresu;
    std::size_t Znak = 0;       // the character (1-based, not byte) where it shows
    std::string Fragment;       // the text concerned, when there is one
};

struct TAdresy {
    std::vector<TAdres> Lista;          // empty whenever Blad is set
    std::optional<TBladAdresu> Blad;
};

class TCzytnikAdresow {
public:
    // A list of addresses: an address-list of RFC 5322 3.4, at least one
    // mailbox in it.
    static TAdresy Lista(std::string_view tekst);
    // Exactly one mailbox (a sender).
    static TAdresy Jeden(std::string_view tekst);

private:
    struct TZnacznik;
    explicit TCzytnikAdresow(std::string_view tekst);
    TAdresy Czytaj(bool jeden);
    void Tokeny();
    void Adres(bool wGrupie, bool jeden);
    void Katowy(std::size_t start);
    void Grupa(std::size_t start);
    void Skrzynka(std::size_t odSlowa, bool katowy);
    std::string Fraza(std::size_t od, std::size_t doTokenu) const;
    void Blad(TBladAdresu::TRodzaj rodzaj, std::size_t bajt, std::string fragment = {});

    std::string_view tekst;
    std::vector<TZnacznik> tokeny;
    std::size_t pozycja = 0;   // the next token
    TAdresy wynik;
};

// Why a text is no list of addresses, in Polish, for the user (UTF-8).
std::string OpisBledu(const TBladAdresu& blad);

// "local@domain" (the last "@" splits it, the local part unquoted) as it is
// written in an envelope or a header: the local part as it stands when it is
// a dot-atom (RFC 5322 3.2.3, UTF-8 allowed by RFC 6532), else as one quoted
// string with "\" and "\"" escaped (RFC 5321 4.1.2 Quoted-string). Text
// without "@" comes back as it is.
std::string ZapisAdresu(std::string_view adres);
