#pragma once
// Where the signature goes in the body.

#include <string>

// The body with the signature added, by the body's MIME type:
//  - text/html: HTML-escaped, its line breaks as "<br>", before the last
//    "</body>" (any case) when the body has one, so that readers show it
//    as part of the page; at the end otherwise;
//  - text/enriched: after a line break, each of its lines on a line of its
//    own and "<" written "<<" (RFC 1896: a single CR LF is only a blank,
//    n of them in a row make n - 1 line breaks);
//  - text/xml and text/sgml: escaped, its lines kept as lines, just before
//    the end tag of the root element, so that the document stays one
//    element; the body unchanged where there is no such end tag (see
//    MaMiejsceNaSygnature);
//  - anything else: after a CR LF at the end, as the program always did.
std::string DolaczSygnature(const std::string& tresc, const std::string& sygnatura, const std::string& typMime);

// False only for an XML or SGML body that does not end with the end tag of
// its root element (comments, processing instructions and white space
// after it aside): the signature then has no place and is left out.
bool MaMiejsceNaSygnature(const std::string& tresc, const std::string& typMime);

// The text with "&", "<", ">" and '"' as HTML entities.
std::string TekstHtml(const std::string& tekst);
// The same for XML and SGML, with "'" as "&#39;" too (valid in both).
std::string TekstXml(const std::string& tekst);
