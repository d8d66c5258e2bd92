#pragma once
// STARTTLS on an open SMTP connection (RFC 3207): only when the server
// announced it, never with a fall-back to clear text, and with the
// capabilities learnt before the handshake forgotten and asked for again.

#include <functional>

#include "coders/IdException.h"

class TIdSMTP;
class TPolaczenieTLS;

LW_DECLARE_EXCEPTION(EStartTlsNieoferowany, EIdException, "The server does not offer STARTTLS.")
LW_DECLARE_EXCEPTION(EDanePrzedSzyfrowaniem, EIdException,
                     "The server sent data after its reply to STARTTLS, before the TLS handshake.")

// STARTTLS, the handshake on tls (the handler smtp uses) and EHLO again.
// Any failure drops the connection without another word in clear text (not
// even QUIT) and is raised again.
void WlaczStartTls(TIdSMTP& smtp, TPolaczenieTLS& tls);
// The same steps with the handshake as a call (tls.Szyfruj() above): lets
// the STARTTLS exchange run over an in-memory transport, where there is no
// TLS peer to shake hands with.
void WlaczStartTls(TIdSMTP& smtp, const std::function<void()>& uzgodnij);
