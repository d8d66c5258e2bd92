#pragma once
// The SASL mechanisms beyond AUTH LOGIN, each as one exchange on an open
// TIdSMTP (RFC 4954 with an initial response): PLAIN (RFC 4616), XOAUTH2 (the
// bearer-token form large providers use) and OAUTHBEARER (RFC 7628). A
// refusal raises EIdProtocolReplyError with the server's text; no secret is
// ever part of a message.

#include <string>

class TIdSMTP;

void ZalogujPlain(TIdSMTP& smtp, const std::string& uzytkownik, const std::string& haslo);
void ZalogujXOAuth2(TIdSMTP& smtp, const std::string& uzytkownik, const std::string& token);
void ZalogujOAuthBearer(TIdSMTP& smtp, const std::string& uzytkownik, const std::string& token);
