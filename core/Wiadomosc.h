#pragma once
// Turns the settings and the window's input into the one message that a run
// sends to every recipient, and hands the server and login to the client.

#include <functional>
#include <string>

#include "core/KlientPoczty.h"
#include "core/Ustawienia.h"

class TIdMessage;

// Clears the message and fills it: body (signature appended, converted for
// ISO-8859-2), priority, sender, reply-to, subject, content type with
// charset, the attachment part and the five X-Listowiec lines. tresc is the
// body editor's text (CR LF between lines).
void PrzygotujWiadomosc(TIdMessage& list, TKlientPoczty& poczta, const TKonfigData& konfig,
                        const TGlownaData& glowna, const TDolaczData& dolacz,
                        const std::string& tresc);

// The part of the message that differs between recipients of a personal
// mailing: the subject, and the body made from the body text and the
// signature (appended when konfig says so) as PrzygotujWiadomosc makes it.
void UstawTekstListu(TIdMessage& list, const TKonfigData& konfig, const std::string& temat,
                     const std::string& tresc, const std::string& sygnatura);

// Windows-1250 text to ISO-8859-2: every character both code pages share
// gets its ISO-8859-2 byte, every other one a plain ASCII look-alike (so the
// result may be longer than the input).
std::string ZamienNaIso(const std::string& tekst);

// This machine's own name and its first IPv4 address in dotted decimal.
// Returns false (and the texts mean nothing) when either cannot be found.
bool PobierzAdresLokalny(std::string& host, std::string& adres);

// Test seam: replaces the lookup above; an empty function restores it.
using TZrodloAdresuLokalnego = std::function<bool(std::string& host, std::string& adres)>;
void UstawZrodloAdresuLokalnego(TZrodloAdresuLokalnego zrodlo);

// Replaces the message's recipients by the addresses parsed from one line of
// the recipients file (raises EIdEmailParseError for a line the parser
// rejects).
void UstawOdbiorcow(TIdMessage& list, const std::string& linia);
