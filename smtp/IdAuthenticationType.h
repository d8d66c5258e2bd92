#pragma once
// How the SMTP client signs in: not at all, or with AUTH LOGIN (RFC 4954).
enum TAuthenticationType { atNone, atLogin };
