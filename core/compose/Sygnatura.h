#pragma once
// Where the signature goes in the body.

#include <string>

// The body with the signature added. Plain text: after a CR LF at the end,
// as the program always did. HTML: HTML-escaped, its line breaks as
// "<br>", before the last "</body>" (any case) when the body has one, so
// that readers show it as part of the page; at the end otherwise.
std::string DolaczSygnature(const std::string& tresc, const std::string& sygnatura, bool html);

// The text with "&", "<", ">" and '"' as HTML entities.
std::string TekstHtml(const std::string& tekst);
