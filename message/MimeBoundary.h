#pragma once
// Multipart boundaries (RFC 2046 5.1.1) drawn afresh for every message.
//
//     std::string b = FreshBoundary([&](const std::string& c) { return Holds(body, c); });
//
// A fixed boundary lets any text of the message that happens to hold it
// (a body line, a recipient's field value) end a part early, drop the
// attachment and add parts of its own; a random one from the system's
// random source cannot be guessed, and each is checked against the text it
// will enclose before it is used.

#include <functional>
#include <string>

// "=_NextPart_" followed by 23 random letters and digits (about 118 bits):
// as long as the fixed boundaries were, so the header lines keep their
// shape. "=_" appears in no quoted-printable or base64 text, so an encoded
// part can never hold the boundary; only text sent as it stands needs the
// check.
std::string RandomBoundary();

// The first boundary from the random source for which `appears` is false.
std::string FreshBoundary(const std::function<bool(const std::string&)>& appears);

// Test seam: the boundaries drawn come from `source` instead; an empty
// function restores the random source.
using TBoundarySource = std::function<std::string()>;
void SetBoundarySource(TBoundarySource source);
