#pragma once
// One message as the SMTP client would send it after DATA, written into
// memory instead of a connection: the same writer, the same X-Mailer line,
// and the lines as the server keeps them (RFC 5321 4.5.2: without the
// extra "." the client puts before a line that starts with one). The
// final "." line is not part of it.

#include <string>

class TIdMessage;

// mailAgent is the X-Mailer value the client would add ("" for none).
std::string TekstListu(TIdMessage& list, const std::string& mailAgent);
