#include "smtp/Logowanie.h"

#include <algorithm>

#include "coders/IdCoderMIME.h"
#include "coders/IdGlobal.h"
#include "smtp/IdSMTP.h"

namespace {

std::string Base64(const std::string& tekst)
{
    return TIdEncoder::EncodeText<TIdEncoderMIME>(tekst);
}

// RFC 7628 3.2.3 (and the same for XOAUTH2): a failed token gets a 334 with
// an error document; the client answers it (an empty line, or %x01) and
// the server then sends the final failure reply.
void Zakoncz(TIdSMTP& smtp, const std::string& odpowiedzNaBlad)
{
    if (smtp.LastReply.NumericCode() == 334)
        smtp.IssueCommand(odpowiedzNaBlad, int16_t(235));
    smtp.MatchReplyCode(static_cast<int16_t>(smtp.LastReply.NumericCode()), {235});
}

} // namespace

void ZalogujPlain(TIdSMTP& smtp, const std::string& uzytkownik, const std::string& haslo)
{
    // RFC 4616 2: [authzid] NUL authcid NUL passwd; no authorisation identity.
    smtp.IssueCommand("AUTH PLAIN " + Base64(std::string(1, '\0') + uzytkownik + '\0' + haslo), int16_t(235));
}

void ZalogujXOAuth2(TIdSMTP& smtp, const std::string& uzytkownik, const std::string& token)
{
    smtp.IssueCommand("AUTH XOAUTH2 " + Base64("user=" + uzytkownik + "\x01" "auth=Bearer " + token + "\x01\x01"),
                      TIdReplyCodes{235, 334});
    Zakoncz(smtp, "");
}

void ZalogujOAuthBearer(TIdSMTP& smtp, const std::string& uzytkownik, const std::string& token)
{
    // RFC 7628 3.1: the GS2 header names the user; host and port are
    // optional and left out (they add nothing the TLS name check has not).
    // A "," or "=" in the name is escaped (RFC 5801 4).
    std::string nazwa;
    for (char c : uzytkownik) {
        if (c == ',')
            nazwa += "=2C";
        else if (c == '=')
            nazwa += "=3D";
        else
            nazwa += c;
    }
    smtp.IssueCommand("AUTH OAUTHBEARER " + Base64("n,a=" + nazwa + ",\x01" "auth=Bearer " + token + "\x01\x01"),
                      TIdReplyCodes{235, 334});
    Zakoncz(smtp, Base64("\x01"));
}
