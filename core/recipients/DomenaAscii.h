#pragma once
// The domain of an address as it goes out in the envelope (RFC 5321 4.1.2):
// ASCII labels of letters, digits and inner hyphens, at most 63 octets each;
// a domain with other letters turned into A-labels by IDNA2008 (libidn2,
// lower case and NFC first, as UTS 46 nontransitional processing does);
// an address literal ("[192.0.2.1]", "[IPv6:2001:db8::1]") as it is when
// its address is one.

#include <optional>
#include <string>
#include <string_view>

// The domain in ASCII, or nothing when no server could be found under it.
std::optional<std::string> DomenaAscii(std::string_view domena);
