#pragma once
// What an independent MIME parser (Python's email package with
// policy.default, run as /usr/bin/python3) makes of a message. Texts come back
// as Windows-1250 bytes, so they compare directly with the program's own.
//
//   MimeView view = ParseMime(UndoDotStuffing(wire.Sent));
//   EXPECT_EQ(view.Defects, std::vector<std::string>{});
//   EXPECT_EQ(view.Subject, "Spotkanie w \x9Crod\xEA");
//   EXPECT_EQ(view.Leaves.at(1).Payload, fileBytes);

#include <string>
#include <vector>

struct MimeLeaf {
    std::string Type;      // "text/plain"
    std::string Charset;   // "iso-8859-2", or "none"
    std::string Payload;   // transfer-decoded bytes
    std::string Text;      // text parts: the decoded text in Windows-1250 ("ERR..." if not)
    std::string TextUtf8;  // the same text as UTF-8
    std::string FileName;  // attachments: the file name in Windows-1250
    std::string FileNameUtf8;
};

struct MimeView {
    std::string Error;                     // the parser could not be run
    std::vector<std::string> Defects;      // every defect of the message, its parts and headers
    std::vector<std::string> HeaderNames;  // top-level header names in order
    std::string Subject;                   // decoded, Windows-1250
    std::string SubjectUtf8;               // decoded, UTF-8
    std::vector<std::string> FromNames;    // display names, Windows-1250
    std::vector<std::string> FromNamesUtf8;
    std::vector<std::string> ToNames;
    std::vector<std::string> ToNamesUtf8;
    // From and To names read by RFC 2047 6.2 (white space between encoded
    // words dropped, which policy.default does not do in addresses), UTF-8.
    std::vector<std::string> FromNamesRfc2047;
    std::vector<std::string> ToNamesRfc2047;
    std::vector<MimeLeaf> Leaves;          // the non-multipart parts in order
};

MimeView ParseMime(const std::string& message);
// Many messages with one start of the parser, in order.
std::vector<MimeView> ParseMimeAll(const std::vector<std::string>& messages);

// The message with every boundary the program draws ("=_NextPart_" and 23
// letters and digits, new for every message) replaced by one stand-in of
// the same length: for comparing messages that may differ only there.
std::string WithBoundaryStandIn(const std::string& message);

// The message as an SMTP server stores it: one leading "." removed from
// every line that has one (RFC 5321 4.5.2).
std::string UndoDotStuffing(const std::string& data);
