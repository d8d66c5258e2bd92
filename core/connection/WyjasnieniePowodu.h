#pragma once
// The Polish line that follows a reason the user may not be able to read:
// the socket layer's or OpenSSL's English ("Host not found.", "wrong version
// number"), a stop's "Operation aborted.", a time-out, or a server closing
// the channel with a bare 421. It says in plain words what happened and what
// to do; the reason line before it stays as it always was. The window, the
// command line and the results file all take it from here.

#include <cstdint>
#include <exception>
#include <string>

// What raised blad, waiting limitMs at most, on a connection to serwer:port
// (the names as the settings give them). Empty when there is nothing to add.
std::string WyjasnienieBledu(std::exception_ptr blad, int32_t limitMs, const std::string& serwer, int port);

// A server's reply: a 421 (RFC 5321 3.8, the server closes the channel) is
// said in Polish with the server's own words kept; empty for any other.
// tekst: the reply's text after the code, made safe to show.
std::string WyjasnienieOdpowiedzi(int kod, const std::string& tekst);

// A limit in seconds as the lines give it: whole seconds, or with a decimal
// comma below a whole one ("0,5").
std::string TekstSekund(int32_t ms);
