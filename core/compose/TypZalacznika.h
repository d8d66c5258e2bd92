#pragma once
// The MIME type of an attachment from its file name, through the system's
// list of types and their usual extensions (/etc/mime.types, from Debian's
// media-types), so that a reader opens it with the right program and a
// filter does not take a text file for a disguised one.
//
//     TypZalacznika("cennik.TXT")   == "text/plain"
//     TypZalacznika("dane.xyz123")  == "application/octet-stream"

#include <filesystem>
#include <string>

// What a part whose type is not known is (RFC 2046 4.5.1).
inline constexpr const char* TypNieznany = "application/octet-stream";

// The type of the name's extension (the text after its last ".", any case;
// a name that starts with its only "." has none) in the system's list, read
// once; TypNieznany for a name without an extension or one the list does
// not know, and when there is no list.
std::string TypZalacznika(const std::string& nazwa);
// The same from the list in plikTypow, read at every call.
std::string TypZalacznika(const std::string& nazwa, const std::filesystem::path& plikTypow);
