#pragma once
// Base64 with the alphabet and "=" padding of RFC 2045, section 6.8. Used for
// AUTH LOGIN (one line however long) and, 57 bytes a call, for attachments.

#include "coders/IdCoder3to4.h"

class TIdEncoderMIME : public TIdEncoder3to4 {
public:
    TIdEncoderMIME();
};
