#include "smtp/IdTCPClient.h"

#include <memory>

#include "smtp/IdIOHandlerSocket.h"

void TIdTCPClient::FireConnected()
{
    if (OnConnected)
        OnConnected(*this);
}

void TIdTCPClient::OpenLink(int32_t timeout)
{
    if (!IOHandler()) {
        auto handler = std::make_unique<TIdIOHandlerSocket>();
        // The handler's own reports (resolving, connecting) reach whatever
        // OnStatus the client has at that moment, with the client as sender.
        handler->OnStatus = [this](TIdComponent&, TIdStatus status, const std::string& text) {
            if (OnStatus)
                OnStatus(*this, status, text);
        };
        AdoptIOHandler(std::move(handler));
    } else if (IOHandler()->IsActive()) {
        throw EIdAlreadyConnected();
    }
    try {
        IOHandler()->Activate();
        ResetInput();
        {
            // The connect wait pumps; a window handler may close us meanwhile.
            THandlerCall call(*this);
            call.Handler().Dial(Host, Port, BoundIP, BoundPort, BoundPortMin, BoundPortMax, timeout);
            call.Handler();
        }
        ReportStatus(hsConnected, {Host});
        FireConnected();
    } catch (...) {
        DropSocket();
        throw;
    }
}
