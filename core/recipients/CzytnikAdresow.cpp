/*
 * Validates the whole text as UTF-8 without control characters, cuts it into tokens, then parses
 * the tokens by recursive descent. Tokeny yields atoms, quoted strings, domain literals and
 * one-character specials, and folds blanks and comments into a flag on the token that follows.
 * Czytaj loops over list elements. Adres looks ahead over words and dots and hands off to
 * Skrzynka, Katowy or Grupa, and Grupa calls Adres again for its members. All of them advance the
 * shared pozycja and record at most one error through Blad, the first, after which every loop
 * stops.
 */
#include "core/recipients/CzytnikAdresow.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "core/recipients/DomenaAscii.h"

namespace {

constexpr std::size_t NajdluzszaCzescLokalna = 64;   // RFC 5321 4.5.3.1.1
constexpr std::size_t NajdluzszaDomena = 255;        // RFC 5321 4.5.3.1.2
constexpr std::size_t NajdluzszaSciezka = 256;       // RFC 5321 4.5.3.1.3, "<" and ">" included

bool Odstep(char c) { return c == ' ' || c == '\t'; }

// RFC 5322 3.2.3 atext, with RFC 6532 3.2: every UTF-8 character beyond ASCII.
bool Atext(char c)
{
    // Bytes from 0x80 up are accepted one at a time here; Czytaj has already checked that they
    // form valid UTF-8.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80)
        return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

// The length of the UTF-8 character starting at t[i], 0 when none starts
// there (RFC 3629 4: no overlong forms, no surrogates, nothing past U+10FFFF).
std::size_t ZnakUtf8(std::string_view t, std::size_t i)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
    // i must be below t.size(); both callers loop while i is below the size.
    const unsigned char c = b(i);
    if (c < 0x80)
        return 1;
    // C0 and C1 could only start overlong forms of ASCII, so two-byte sequences start at C2; E0 to
    // EF start three bytes, F0 to F4 four, and a stray continuation byte starts nothing.
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > t.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
    const unsigned char d = b(i + 1);
    // The second byte closes the gaps the lead byte leaves open: E0 80..9F would be overlong, ED
    // A0..BF a surrogate, F0 80..8F overlong, F4 90 and above past U+10FFFF. ED A0 80 therefore
    // gives 0.
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
        return 0;
    return n;
}

bool DotAtom(std::string_view s)
{
    // No empty atom is allowed, so no leading, trailing or doubled dot: "a.b" passes, while "a..b"
    // and ".a" fail.
    if (s.empty() || s.front() == '.' || s.back() == '.' || s.find("..") != std::string_view::npos)
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '.' || Atext(c); });
}

std::optional<std::string> Base64(std::string_view s)
{
    std::string wynik;
    unsigned bufor = 0;
    int bity = 0;
    for (char c : s) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') break;
        else return std::nullopt;
        // Each character adds 6 bits, and once 8 or more are pending the top 8 go out. "TWE="
        // emits 'M' after 12 bits and 'a' after 18, then '=' stops; leftover bits short of a byte
        // are dropped. Old bits shifted out of the unsigned buffer do no harm, since only the low
        // ones are read.
        bufor = (bufor << 6) | static_cast<unsigned>(v);
        bity += 6;
        if (bity >= 8) {
            bity -= 8;
            wynik += static_cast<char>((bufor >> bity) & 0xFF);
        }
    }
    return wynik;
}

std::optional<std::string> QNaglowka(std::string_view s)
{
    // hex gives -1 for anything that is not a hex digit; A to F count in either case.
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string wynik;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_') {
            wynik += ' ';
        } else if (s[i] == '=') {
            // An "=" needs two hex digits after it: in "=C4" i is 0 and i + 2 is 2, below the size
            // 3, so byte 0xC4 goes out; a trailing "=C" is refused.
            if (i + 2 >= s.size() || hex(s[i + 1]) < 0 || hex(s[i + 2]) < 0)
                return std::nullopt;
            wynik += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            wynik += s[i];
        }
    }
    return wynik;
}

std::optional<std::string> NaUtf8(const std::string& bajty, const std::string& zestaw)
{
    iconv_t cd = iconv_open("UTF-8", zestaw.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // The buffer allows four UTF-8 bytes for each input byte. A conversion needing more fails with
    // E2BIG and gives nothing, never a cut-off result; invalid input fails the same way.
    std::string wynik(bajty.size() * 4 + 4, '\0');
    char* we = const_cast<char*>(bajty.data());
    std::size_t zostalo = bajty.size();
    char* wy = wynik.data();
    std::size_t miejsce = wynik.size();
    const bool dobrze = iconv(cd, &we, &zostalo, &wy, &miejsce) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!dobrze)
        return std::nullopt;
    // miejsce is the room iconv left unused, so this trims the buffer to the bytes written.
    wynik.resize(wynik.size() - miejsce);
    return wynik;
}

// RFC 2047 2 and 5 (3): an atom of a display name that is one encoded word,
// decoded to UTF-8; nothing when it is none, or cannot be read (it then
// stands as typed).
std::optional<std::string> SlowoZakodowane(std::string_view atom)
{
    if (atom.size() < 8 || atom.substr(0, 2) != "=?" || atom.substr(atom.size() - 2) != "?=")
        return std::nullopt;
    const std::string_view srodek = atom.substr(2, atom.size() - 4);
    const std::size_t p1 = srodek.find('?');
    // p1 is the first '?' in srodek. A charset must stand before it, and exactly one method letter
    // and then a '?' after it: in "UTF-8?B?xyz" p1 is 5 and srodek[7] is '?'.
    if (p1 == std::string_view::npos || p1 == 0 || p1 + 2 >= srodek.size() || srodek[p1 + 2] != '?')
        return std::nullopt;
    std::string zestaw(srodek.substr(0, p1));
    zestaw = zestaw.substr(0, zestaw.find('*'));   // RFC 2231 5: a language after "*"
    const char sposob = srodek[p1 + 1];
    const std::string_view tresc = srodek.substr(p1 + 3);
    // Tokeny counts '?' and '=' as atext, so two encoded words written with no blank between them
    // arrive as one atom; its text then holds a '?' and the atom is refused.
    if (tresc.find('?') != std::string_view::npos)
        return std::nullopt;
    std::optional<std::string> bajty;
    if (sposob == 'B' || sposob == 'b')
        bajty = Base64(tresc);
    else if (sposob == 'Q' || sposob == 'q')
        bajty = QNaglowka(tresc);
    // A method letter other than B or Q leaves bajty empty, and the atom is not decoded.
    if (!bajty)
        return std::nullopt;
    std::optional<std::string> tekst = NaUtf8(*bajty, zestaw);
    if (!tekst)
        return std::nullopt;
    // No control character may come in through a name.
    for (std::size_t i = 0; i < tekst->size();) {
        const auto c = static_cast<unsigned char>((*tekst)[i]);
        const std::size_t n = ZnakUtf8(*tekst, i);
        // ZnakUtf8 also rejects malformed converter output. Testing only lead bytes for control
        // codes is enough, since continuation bytes are 0x80 and above.
        if (n == 0 || c < 0x20 || c == 0x7F)
            return std::nullopt;
        i += n;
    }
    return tekst;
}

} // namespace

// Tresc holds the unquoted content for a quoted string but the raw text for the other kinds. Bajt
// and Koniec always index the original text, so error fragments are cut from the text as typed.
struct TCzytnikAdresow::TZnacznik {
    enum TTyp { Atom, Cytat, Literal, Znak } Typ;
    std::string Tresc;        // an atom, a quoted string's content, a literal with its brackets, a special
    std::size_t Bajt;         // where it starts in the text
    std::size_t Koniec;       // just past it
    bool OdstepPrzed;         // blanks or a comment before it
    bool Slowo() const { return Typ == Atom || Typ == Cytat; }
    // Every Znak token is built from exactly one character, so Tresc[0] exists.
    bool Jest(char c) const { return Typ == Znak && Tresc[0] == c; }
};

// Only a view is kept, so the text must outlive the reader; Lista and Jeden build and use the
// reader within one expression.
TCzytnikAdresow::TCzytnikAdresow(std::string_view tekst) : tekst(tekst) {}

TAdresy TCzytnikAdresow::Lista(std::string_view tekst) { return TCzytnikAdresow(tekst).Czytaj(false); }

TAdresy TCzytnikAdresow::Jeden(std::string_view tekst) { return TCzytnikAdresow(tekst).Czytaj(true); }

void TCzytnikAdresow::Blad(TBladAdresu::TRodzaj rodzaj, std::size_t bajt, std::string fragment)
{
    // Only the first error is kept. Every loop checks wynik.Blad and stops, so any later call
    // comes from code already on its way out.
    if (wynik.Blad)
        return;
    TBladAdresu blad;
    blad.Rodzaj = rodzaj;
    // Znak counts lead bytes, anything not of the form 10xxxxxx, up to and including byte bajt,
    // which gives a 1-based character number: in "łx" the x at byte 2 is character 2.
    for (std::size_t i = 0; i <= bajt && i < tekst.size(); ++i)
        if ((static_cast<unsigned char>(tekst[i]) & 0xC0) != 0x80)
            ++blad.Znak;
    blad.Fragment = std::move(fragment);
    wynik.Blad = std::move(blad);
}

void TCzytnikAdresow::Tokeny()
{
    const std::size_t n = tekst.size();
    bool odstep = false;
    std::size_t i = 0;
    // dodaj records the current i as Koniec, so each branch must move i past its token before
    // calling it. It also hands the collected odstep to the token as OdstepPrzed and clears it.
    auto dodaj = [&](TZnacznik::TTyp typ, std::string tresc, std::size_t od) {
        tokeny.push_back({typ, std::move(tresc), od, i, odstep});
        odstep = false;
    };
    while (i < n && !wynik.Blad) {
        const char c = tekst[i];
        const std::size_t od = i;
        if (Odstep(c)) {
            odstep = true;
            ++i;
        } else if (c == '(') {
            // RFC 5322 3.2.2: comments nest; a quoted pair stands for itself.
            int glebokosc = 0;
            // The loop starts on the '(' itself, so the depth is 1 at once, and a backslash skips
            // the next character. For "(a(b)c)" the depth goes 1, 2, 1, 0 and i stops on the last
            // ')'.
            for (; i < n; ++i) {
                if (tekst[i] == '\\')
                    ++i;
                else if (tekst[i] == '(')
                    ++glebokosc;
                else if (tekst[i] == ')' && --glebokosc == 0)
                    break;
            }
            // Running past the end means no closing ')': the error is recorded, and the outer loop
            // ends because wynik.Blad is set.
            if (i >= n)
                Blad(TBladAdresu::OtwartyKomentarz, od);
            ++i;
            odstep = true;
        } else if (c == '"') {
            std::string tresc;
            // A quoted pair keeps only the escaped character, so a backslash before a quote adds
            // the quote and does not end the string. A backslash as the very last byte is kept as
            // it is.
            for (++i; i < n && tekst[i] != '"'; ++i) {
                if (tekst[i] == '\\' && i + 1 < n)
                    ++i;
                tresc += tekst[i];
            }
            if (i >= n)
                Blad(TBladAdresu::OtwartyCudzyslow, od);
            ++i;
            dodaj(TZnacznik::Cytat, std::move(tresc), od);
        } else if (c == '[') {
            // A domain literal ends at the first ']'. A '[' or a backslash before it is reported
            // at that character; if no bracket follows at all, the error points at the opening
            // '['.
            const std::size_t koniec = tekst.find_first_of("[]\\", i + 1);
            if (koniec == std::string_view::npos || tekst[koniec] != ']') {
                Blad(TBladAdresu::NieoczekiwanyZnak, koniec == std::string_view::npos ? od : koniec,
                     std::string(1, koniec == std::string_view::npos ? '[' : tekst[koniec]));
                break;
            }
            i = koniec + 1;
            dodaj(TZnacznik::Literal, std::string(tekst.substr(od, i - od)), od);
        } else if (Atext(c)) {
            // Bytes from 0x80 count as atext, so UTF-8 letters and ASCII atext run together into
            // one atom.
            while (i < n && Atext(tekst[i]))
                ++i;
            dodaj(TZnacznik::Atom, std::string(tekst.substr(od, i - od)), od);
        } else {
            // Everything else becomes a one-character Znak token for the parser to judge: '@',
            // '<', '>', ':', ';', ',', '.' and a stray ']'. So "a.b" gives atom, dot, atom.
            ++i;
            dodaj(TZnacznik::Znak, std::string(1, c), od);
        }
    }
}

TAdresy TCzytnikAdresow::Czytaj(bool jeden)
{
    // The whole text is checked before tokenizing, so Tokeny and the parser never meet invalid
    // UTF-8 or a control byte; a tab passes as a blank.
    for (std::size_t i = 0; i < tekst.size();) {
        const std::size_t n = ZnakUtf8(tekst, i);
        if (n == 0) {
            Blad(TBladAdresu::NieUtf8, i);
            return std::move(wynik);
        }
        const auto c = static_cast<unsigned char>(tekst[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            Blad(TBladAdresu::ZnakSterujacy, i);
            return std::move(wynik);
        }
        i += n;
    }
    Tokeny();
    // RFC 5322 4.4 obs-addr-list: empty elements between commas are read
    // past; so are the ";" this program always took as commas.
    auto separator = [&](const TZnacznik& t) { return t.Jest(',') || (t.Jest(';') && !jeden); };
    while (!wynik.Blad) {
        // For Jeden, separators are skipped only before the first address. Once one is read, any
        // token still left, even a comma, falls to the error below.
        while (pozycja < tokeny.size() && separator(tokeny[pozycja]) && !(jeden && !wynik.Lista.empty()))
            ++pozycja;
        if (pozycja >= tokeny.size())
            break;
        if (jeden && !wynik.Lista.empty()) {
            Blad(TBladAdresu::NieoczekiwanyZnak, tokeny[pozycja].Bajt, tokeny[pozycja].Tresc.substr(0, 1));
            break;
        }
        Adres(false, jeden);
        if (wynik.Blad || pozycja >= tokeny.size())
            break;
        // Adres leaves pozycja on the token after the address, and anything there but a separator
        // is refused: "a@x b@y" stops at the 'b'.
        if (!separator(tokeny[pozycja]))
            Blad(TBladAdresu::NieoczekiwanyZnak, tokeny[pozycja].Bajt, tokeny[pozycja].Tresc.substr(0, 1));
    }
    if (!wynik.Blad && wynik.Lista.empty())
        Blad(TBladAdresu::BrakAdresu, 0);
    if (wynik.Blad)
        wynik.Lista.clear();
    return std::move(wynik);
}

// One address of RFC 5322 3.4: a mailbox (addr-spec or name-addr) or, outside
// a group, a group of mailboxes.
void TCzytnikAdresow::Adres(bool wGrupie, bool jeden)
{
    const std::size_t start = pozycja;
    // The scan only looks ahead over words and dots; the token that stops it decides the form.
    // "j.k@x" stops on '@', "Jan <j@x>" on '<', and "Znajomi:" on ':'.
    while (pozycja < tokeny.size() && (tokeny[pozycja].Slowo() || tokeny[pozycja].Jest('.')))
        ++pozycja;
    const bool koniec = pozycja >= tokeny.size();
    if (!koniec && tokeny[pozycja].Jest('@')) {
        Skrzynka(start, false);
        return;
    }
    if (!koniec && tokeny[pozycja].Jest('<')) {
        Katowy(start);
        return;
    }
    // A ':' only opens a group when at least one word precedes it.
    if (!koniec && tokeny[pozycja].Jest(':') && pozycja > start) {
        if (wGrupie || jeden)
            Blad(wGrupie ? TBladAdresu::GrupaWGrupie : TBladAdresu::NieoczekiwanyZnak, tokeny[pozycja].Bajt, ":");
        else
            Grupa(start);
        return;
    }
    if (pozycja > start) {
        // Words that end without "@": a name, or an address short of its domain.
        Blad(TBladAdresu::BrakMalpy, tokeny[start].Bajt,
             std::string(tekst.substr(tokeny[start].Bajt, tokeny[pozycja - 1].Koniec - tokeny[start].Bajt)));
        return;
    }
    // Reached only when the first token is neither a word nor a dot. A token always exists here,
    // since Adres is called only while one is left; a literal is shown by its '['.
    const TZnacznik& t = tokeny[pozycja];
    Blad(TBladAdresu::NieoczekiwanyZnak, t.Bajt, t.Typ == TZnacznik::Literal ? "[" : t.Tresc.substr(0, 1));
}

// A name-addr (RFC 5322 3.4): the display name from start, the "<" at pozycja.
void TCzytnikAdresow::Katowy(std::size_t start)
{
    // The display name may be empty, as in "<a@x>", and Fraza then gives "".
    const std::string nazwa = Fraza(start, pozycja);
    // nawias keeps the '<' for the error on a missing '>'. Skrzynka finds the same token as
    // odSlowa - 1, since the local part starts right after it.
    const std::size_t nawias = pozycja++;
    const std::size_t lokalna = pozycja;
    while (pozycja < tokeny.size() && (tokeny[pozycja].Slowo() || tokeny[pozycja].Jest('.')))
        ++pozycja;
    if (pozycja < tokeny.size() && tokeny[pozycja].Jest('@')) {
        Skrzynka(lokalna, true);
        // The name is set only after Skrzynka has appended the mailbox, so back() is that mailbox;
        // on an error nothing was appended.
        if (!wynik.Blad)
            wynik.Lista.back().Nazwa = nazwa;
    } else if (pozycja > lokalna) {
        Blad(TBladAdresu::BrakMalpy, tokeny[lokalna].Bajt,
             std::string(tekst.substr(tokeny[lokalna].Bajt, tokeny[pozycja - 1].Koniec - tokeny[lokalna].Bajt)));
    } else if (pozycja >= tokeny.size()) {
        Blad(TBladAdresu::OtwartyNawiasOstry, tokeny[nawias].Bajt);
    } else {
        Blad(TBladAdresu::NieoczekiwanyZnak, tokeny[pozycja].Bajt, tokeny[pozycja].Tresc.substr(0, 1));
    }
}

// RFC 5322 3.4: group = display-name ":" [group-list] ";", the name from
// start, the ":" at pozycja; the name itself is no address.
void TCzytnikAdresow::Grupa(std::size_t start)
{
    // For "Znajomi: a@x, b@y;" the name is Znajomi. The loop reads two mailboxes, skipping the
    // commas between them, and returns after ';'. "Znajomi:;" adds nothing.
    const std::string nazwa = Fraza(start, pozycja);
    ++pozycja;
    while (!wynik.Blad) {
        while (pozycja < tokeny.size() && tokeny[pozycja].Jest(','))
            ++pozycja;
        // Tokens running out before the ';' leave the group unclosed, even when its last member
        // was complete.
        if (pozycja >= tokeny.size()) {
            Blad(TBladAdresu::OtwartaGrupa, tokeny[start].Bajt, nazwa);
            return;
        }
        if (tokeny[pozycja].Jest(';')) {
            ++pozycja;
            return;
        }
        // With wGrupie set, a ':' inside the group is refused as GrupaWGrupie. After the closing
        // ';', Czytaj still expects a separator before any further address.
        Adres(true, false);
        if (!wynik.Blad && pozycja < tokeny.size() && !tokeny[pozycja].Jest(',') && !tokeny[pozycja].Jest(';'))
            Blad(TBladAdresu::NieoczekiwanyZnak, tokeny[pozycja].Bajt, tokeny[pozycja].Tresc.substr(0, 1));
    }
}

// An addr-spec (RFC 5322 3.4.1): the words from odSlowa up to the "@" at
// pozycja are its local part, its domain follows; inside "<" ">" when katowy.
void TCzytnikAdresow::Skrzynka(std::size_t odSlowa, bool katowy)
{
    const std::size_t malpa = pozycja;
    auto fragment = [&](std::size_t od, std::size_t doTokenu) {
        return std::string(tekst.substr(tokeny[od].Bajt, tokeny[doTokenu - 1].Koniec - tokeny[od].Bajt));
    };
    TAdres adres;
    // local-part = word *("." word), blanks and comments around the dots
    // allowed (RFC 5322 4.4 obs-local-part).
    if (odSlowa == malpa) {
        Blad(TBladAdresu::BrakCzesciLokalnej, tokeny[malpa].Bajt);
        return;
    }
    // The tokens from odSlowa were scanned as words and dots only, so what remains to check is
    // that they alternate and end on a word. Even offsets must be words and odd ones dots: "a.b"
    // passes, "a..b" and "a." fail. A quoted word adds its content.
    for (std::size_t i = odSlowa; i < malpa; ++i) {
        const bool slowo = (i - odSlowa) % 2 == 0;
        if (slowo != tokeny[i].Slowo() || (i + 1 == malpa && !slowo)) {
            Blad(TBladAdresu::ZlaCzescLokalna, tokeny[odSlowa].Bajt, fragment(odSlowa, malpa));
            return;
        }
        adres.Lokalna += slowo ? tokeny[i].Tresc : ".";
    }
    // Reached when the local part is one empty quoted string, as in ""@x: the alternation holds,
    // but nothing is collected.
    if (adres.Lokalna.empty()) {
        Blad(TBladAdresu::BrakCzesciLokalnej, tokeny[malpa].Bajt);
        return;
    }
    ++pozycja;
    // domain = dot-atom / domain-literal, blanks and comments around the
    // dots allowed (obs-domain).
    const std::size_t odDomeny = pozycja;
    if (pozycja < tokeny.size() && tokeny[pozycja].Typ == TZnacznik::Literal) {
        adres.Domena = tokeny[pozycja++].Tresc;
    } else {
        // Atoms and dots are taken in turn until a token continues neither, which is left for the
        // caller. A trailing dot, as in "a@x.", stays in Domena and is refused below without
        // calling DomenaAscii.
        while (pozycja < tokeny.size() && tokeny[pozycja].Typ == TZnacznik::Atom) {
            adres.Domena += tokeny[pozycja++].Tresc;
            if (pozycja < tokeny.size() && tokeny[pozycja].Jest('.')) {
                adres.Domena += '.';
                ++pozycja;
            } else {
                break;
            }
        }
    }
    // Nothing usable right after '@': "a@", "a@,b" and "a@.x" all end here.
    if (pozycja == odDomeny) {
        Blad(TBladAdresu::BrakDomeny, tokeny[malpa].Bajt);
        return;
    }
    std::optional<std::string> ascii;
    if (adres.Domena.back() != '.')
        ascii = DomenaAscii(adres.Domena);
    if (!ascii) {
        Blad(TBladAdresu::ZlaDomena, tokeny[odDomeny].Bajt, fragment(odDomeny, pozycja));
        return;
    }
    adres.DomenaAscii = std::move(*ascii);
    // In a name-addr the '>' must follow the domain at once; blanks or a comment before it were
    // already folded away by Tokeny.
    if (katowy) {
        if (pozycja >= tokeny.size()) {
            Blad(TBladAdresu::OtwartyNawiasOstry, tokeny[odSlowa - 1].Bajt);
            return;
        }
        if (!tokeny[pozycja].Jest('>')) {
            Blad(TBladAdresu::NieoczekiwanyZnak, tokeny[pozycja].Bajt, tokeny[pozycja].Tresc.substr(0, 1));
            return;
        }
        ++pozycja;
    }
    const std::string koperta = adres.Koperta();
    // Lengths are taken from the envelope form, with the local part quoted where needed and the
    // domain in A-labels. For "a b"@x the local part counts 5 bytes, its quotes included, and the
    // +2 adds the angle brackets of the path.
    const std::size_t dlugoscLokalnej = koperta.size() - adres.DomenaAscii.size() - 1;
    if (dlugoscLokalnej > NajdluzszaCzescLokalna)
        Blad(TBladAdresu::DlugaCzescLokalna, tokeny[odSlowa].Bajt);
    else if (adres.DomenaAscii.size() > NajdluzszaDomena)
        Blad(TBladAdresu::DlugaDomena, tokeny[odDomeny].Bajt);
    else if (koperta.size() + 2 > NajdluzszaSciezka)
        Blad(TBladAdresu::DlugaSciezka, tokeny[odSlowa].Bajt);
    else
        wynik.Lista.push_back(std::move(adres));
}

// A display name's meaning (RFC 5322 3.2.5, 3.2.2): its words, quoted ones
// without their quotes, one space where blanks or comments parted them, none
// between two encoded words (RFC 2047 6.2), each encoded word decoded.
std::string TCzytnikAdresow::Fraza(std::size_t od, std::size_t doTokenu) const
{
    std::string nazwa;
    bool poprzednieZakodowane = false;
    for (std::size_t i = od; i < doTokenu; ++i) {
        const TZnacznik& t = tokeny[i];
        std::optional<std::string> zakodowane;
        if (t.Typ == TZnacznik::Atom)
            zakodowane = SlowoZakodowane(t.Tresc);
        // A space is added only when the token had blanks or a comment before it and the name is
        // not empty, so leading blanks vanish and each run becomes one space. "Jan  (x) Kowalski"
        // gives "Jan Kowalski", and two encoded words with a blank between them join with no
        // space.
        if (t.OdstepPrzed && !nazwa.empty() && !(zakodowane && poprzednieZakodowane))
            nazwa += ' ';
        nazwa += zakodowane ? *zakodowane : t.Tresc;
        poprzednieZakodowane = zakodowane.has_value();
    }
    return nazwa;
}

// Adres() gives the unquoted local part with the A-label domain, and ZapisAdresu adds the quoting.
std::string TAdres::Koperta() const { return ZapisAdresu(Adres()); }

bool TAdres::LokalnaUtf8() const
{
    // The local part came from checked UTF-8, so any byte from 0x80 means a character beyond
    // ASCII.
    return std::any_of(Lokalna.begin(), Lokalna.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string ZapisAdresu(std::string_view adres)
{
    // The split is at the last '@' because a quoted local part may itself contain '@': for the
    // local part a@b the result is "a@b"@x, since '@' is no atext.
    const std::size_t malpa = adres.rfind('@');
    if (malpa == std::string_view::npos)
        return std::string(adres);
    const std::string_view lokalna = adres.substr(0, malpa);
    if (DotAtom(lokalna))
        return std::string(adres);
    std::string wynik = "\"";
    for (char c : lokalna) {
        if (c == '\\' || c == '"')
            wynik += '\\';
        wynik += c;
    }
    return wynik + "\"" + std::string(adres.substr(malpa));
}

std::string OpisBledu(const TBladAdresu& blad)
{
    // cytat wraps the fragment in Polish low and high quotation marks.
    auto cytat = [](const std::string& s) { return "„" + s + "”"; };
    const std::string znak = " (znak " + std::to_string(blad.Znak) + ")";
    switch (blad.Rodzaj) {
    case TBladAdresu::BrakAdresu: return "brak adresu";
    case TBladAdresu::ZnakSterujacy: return "znak sterujący w adresie" + znak;
    case TBladAdresu::NieUtf8: return "bajty, które nie są tekstem UTF-8" + znak;
    case TBladAdresu::OtwartyCudzyslow: return "cudzysłów bez zamknięcia" + znak;
    case TBladAdresu::OtwartyKomentarz: return "nawias „(” bez zamknięcia" + znak;
    case TBladAdresu::OtwartyNawiasOstry: return "„<” bez zamykającego „>”" + znak;
    case TBladAdresu::OtwartaGrupa: return "grupa " + cytat(blad.Fragment) + " bez średnika na końcu";
    case TBladAdresu::GrupaWGrupie: return "grupa w grupie" + znak;
    case TBladAdresu::NieoczekiwanyZnak: return "nieoczekiwany znak " + cytat(blad.Fragment) + znak;
    case TBladAdresu::BrakMalpy: return cytat(blad.Fragment) + " nie jest adresem: brak znaku @" + znak;
    case TBladAdresu::BrakCzesciLokalnej: return "nic przed znakiem @" + znak;
    case TBladAdresu::BrakDomeny: return "brak domeny po znaku @" + znak;
    case TBladAdresu::ZlaCzescLokalna: return "niepoprawna część adresu przed @: " + cytat(blad.Fragment) + znak;
    case TBladAdresu::ZlaDomena: return "niepoprawna domena " + cytat(blad.Fragment) + znak;
    case TBladAdresu::DlugaCzescLokalna: return "część adresu przed @ dłuższa niż 64 bajty" + znak;
    case TBladAdresu::DlugaDomena: return "domena dłuższa niż 255 bajtów" + znak;
    case TBladAdresu::DlugaSciezka: return "adres dłuższy niż 254 bajty" + znak;
    }
    // Reached only for a Rodzaj outside the listed enumerators, and gives an empty message.
    return {};
}
