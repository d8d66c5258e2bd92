#pragma once
// The plain text of an HTML page, for the text/plain alternative that
// readers without HTML show (RFC 2046 5.1.4).
//
//     std::string tekst = TekstZHtml("<p>Dzień <b>dobry</b>,</p><ul><li>raz</li></ul>");
//     // "Dzień dobry,\r\n\r\n- raz\r\n"
//
// The page is read by libxml2's HTML parser, which takes broken markup as
// browsers do and decodes every character reference (named, decimal,
// hexadecimal); the walk that lays the tree out as text is here:
//  - white space collapses as HTML collapses it, except inside <pre>;
//  - paragraphs, headings, quotations, preformatted blocks, tables and the
//    outermost list stand apart by a blank line; divisions, list items,
//    table rows and <br> break the line;
//  - list items start with "- ", those of an ordered list with "1. ",
//    "2. " ...; a nested list is indented by its parent's marker;
//    quotations start every line with "> ";
//  - a link reads "text (URL)", or only the URL when its text is the URL
//    (a mailto: link without parameters: only the address); links within
//    the page and javascript: ones read as their text;
//  - an image reads as its alt text;
//  - the head, scripts, styles and comments are left out;
//  - lines are wrapped at spaces to at most SzerokoscTekstu characters; a
//    longer word (an address, say) keeps its own line whole, so the message
//    writer's rule for lines over the limit of SMTP applies to it.
// UTF-8 in and out; every line ends with CR LF; an empty page gives "".

#include <cstddef>
#include <string>

inline constexpr std::size_t SzerokoscTekstu = 76;

std::string TekstZHtml(const std::string& html);
