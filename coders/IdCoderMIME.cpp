#include "coders/IdCoderMIME.h"

// Sets up the 3-to-4 encoder with the standard base64 alphabet and '=' padding.
TIdEncoderMIME::TIdEncoderMIME()
    : TIdEncoder3to4("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", '=')
{
}
