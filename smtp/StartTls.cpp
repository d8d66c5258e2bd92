#include "smtp/StartTls.h"

#include <algorithm>

#include "smtp/IdSMTP.h"
#include "smtp/PolaczenieTLS.h"

void WlaczStartTls(TIdSMTP& smtp, TPolaczenieTLS& tls)
{
    WlaczStartTls(smtp, [&tls] { tls.Szyfruj(); });
}

void WlaczStartTls(TIdSMTP& smtp, const std::function<void()>& uzgodnij)
{
    try {
        const auto& rozszerzenia = smtp.Extensions;
        if (std::find(rozszerzenia.begin(), rozszerzenia.end(), "STARTTLS") == rozszerzenia.end())
            throw EStartTlsNieoferowany();
        smtp.Expect(TSmtpWait::StartTls);
        smtp.IssueCommand("STARTTLS", int16_t(220));
        // Whatever arrived behind the 220 was written before the handshake
        // and would be read afterwards as if it came encrypted: a man in the
        // middle's way of injecting replies (RFC 3207 5, "STARTTLS command
        // injection"). It is refused, never read.
        if (smtp.InputQueue.Size() > 0)
            throw EDanePrzedSzyfrowaniem();
        uzgodnij();
        // RFC 3207 4.2: the client must discard what it knew of the server
        // and should send EHLO again.
        smtp.Greet();
    } catch (...) {
        smtp.DropSocket();
        throw;
    }
}
