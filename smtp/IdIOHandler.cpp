/*
 * The base transport keeps only an active flag: Activate and Deactivate set it, Dial does nothing,
 * and LastError maps the calling thread's errno through TIdStack.
 */
#include "smtp/IdIOHandler.h"

#include <cerrno>

#include "smtp/IdStack.h"

TIdIOHandler::~TIdIOHandler()
{
    FActive = false;
}

void TIdIOHandler::Deactivate()
{
    FActive = false;
}

void TIdIOHandler::Dial(const std::string&, int32_t, const std::string&, int32_t, int32_t, int32_t,
                        int32_t)
{
}

bool TIdIOHandler::IsActive()
{
    return FActive;
}

void TIdIOHandler::Activate()
{
    FActive = true;
}

int32_t TIdIOHandler::LastError()
{
    return TIdStack::MapErrno(errno);
}
