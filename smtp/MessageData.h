#pragma once
// A message's mail data as bytes in memory, for senders that must know the
// whole text (and its size) before it goes out: a pipelined DATA sends it
// behind the next commands, BDAT announces its size first (RFC 3030).

#include <string>
#include <string_view>

class TIdMessage;

// What the message writer sends between DATA's 354 and the final "." line:
// the header, an empty line and the body, dot-stuffed (RFC 5321 4.5.2).
// The writer stores its part defaults into the message, as it always does.
std::string DotStuffedMessageData(TIdMessage& message);

// The mail data as the server stores it: one leading "." taken from every
// line that begins with one. BDAT carries the data this way (RFC 3030 2).
std::string WithoutDotStuffing(std::string_view data);
