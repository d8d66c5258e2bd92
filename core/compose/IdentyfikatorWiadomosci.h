#pragma once
// Message-ID values (RFC 5322 3.6.4) for the messages a run sends.

#include <string>

// "<left@right>": the left-hand side unique to this call (time, process,
// a counter and random bits), the right-hand side the domain of the
// sender's address, so that no machine name leaks into the message and
// filters see the id belong to the sender. An address without a usable
// domain gives "localhost".
std::string NowyIdentyfikatorWiadomosci(const std::string& adresNadawcy);

// The right-hand side NowyIdentyfikatorWiadomosci uses for this address.
std::string DomenaIdentyfikatora(const std::string& adresNadawcy);
