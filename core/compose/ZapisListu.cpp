#include "core/compose/ZapisListu.h"

#include "message/IdMessage.h"
#include "smtp/MessageData.h"

std::string TekstListu(TIdMessage& list, const std::string& mailAgent)
{
    // What TIdSMTP adds to every message it delivers.
    list.ExtraHeaders.StoreValue("X-Mailer", mailAgent);
    return WithoutDotStuffing(DotStuffedMessageData(list));
}
