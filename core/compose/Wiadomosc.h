#pragma once
// core/compose: the messages a run sends and their bytes for a dry run; knows no client.
//
// Turns the settings and the window's input into the one message that a run
// sends to every recipient. The client gets its settings elsewhere
// (core/connection/UstawieniaKlienta.h).

#include <functional>
#include <string>

#include "core/files/KodowanieZnakow.h"
#include "core/settings/Ustawienia.h"

class TIdMessage;

// Clears the message and fills it: body (signature added, converted for
// the character set; beside an HTML body its plain-text version,
// glowna.TekstObok or the page's text, see UstawTekstListu), priority, sender, reply-to, subject, content type with
// charset, a Message-ID, the attachment part (its type from its name when
// konfig.TypZNazwy says so, its name in UTF-8 for a UTF-8 message) and the five
// X-Listowiec-AntySpam lines (unless the settings leave them out). tresc is
// the body editor's text (CR LF between lines). Every text given is the
// program's UTF-8; the message holds it in the chosen character set (see
// TekstWKodowaniu and NaglowekWKodowaniu), so that with UTF-8 nothing is
// replaced. A body line over the limit of SMTP makes the body
// quoted-printable.
void PrzygotujWiadomosc(TIdMessage& list, const TKonfigData& konfig, const TGlownaData& glowna,
                        const TDolaczData& dolacz, const std::string& tresc);

// The part of the message that differs between recipients of a personal
// mailing: the subject, and the body made from the body text and the
// signature (added when konfig says so) as PrzygotujWiadomosc makes it, in
// the character set of konfig, with its transfer encoding (quoted-printable
// when a line is over the limit of SMTP). The texts are UTF-8.
// With ZTekstemObok(konfig) the body is two text parts instead, the plain
// one (TekstObokHtml of tresc and tekstObok) before the page, each in the
// character set of konfig with a transfer encoding of its own by the same
// rule.
void UstawTekstListu(TIdMessage& list, const TKonfigData& konfig, const std::string& temat,
                     const std::string& tresc, const std::string& sygnatura,
                     const std::string& tekstObok = {});

// An HTML body goes out beside a plain-text version of itself
// (multipart/alternative, RFC 2046 5.1.4): konfig asks for it and the
// content type is HTML.
bool ZTekstemObok(const TKonfigData& konfig);

// The plain-text part beside an HTML body, as sent: the text version the
// user wrote (tekstObok) with the signature after it as a plain message has
// it; without one, the text read from the page with its signature (see
// TekstZHtml.h). UTF-8 in and out; the one place where that part's text is
// made.
std::string TekstObokHtml(const TKonfigData& konfig, const std::string& tresc, const std::string& tekstObok,
                          const std::string& sygnatura);

// The body text as the message carries it, before its character set: the
// text with the signature where the content type puts it, when konfig adds
// one (see DolaczSygnature). UTF-8 in and out; the preview shows this.
std::string TrescZSygnatura(const TKonfigData& konfig, const std::string& tresc, const std::string& sygnatura);

// This machine's own name and its first IPv4 address in dotted decimal.
// Returns false (and the texts mean nothing) when either cannot be found.
bool PobierzAdresLokalny(std::string& host, std::string& adres);

// Test seam: replaces the lookup above; an empty function restores it.
using TZrodloAdresuLokalnego = std::function<bool(std::string& host, std::string& adres)>;
void UstawZrodloAdresuLokalnego(TZrodloAdresuLokalnego zrodlo);

// Replaces the message's recipients by the addresses parsed from one line of
// the recipients file (UTF-8; raises EIdEmailParseError for a line the
// parser rejects), held in the character set of index kodowanie as the
// other headers are, and gives the message a new Message-ID.
void UstawOdbiorcow(TIdMessage& list, const std::string& linia, int kodowanie);
