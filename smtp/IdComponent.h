#pragma once
// Root of the network classes (and of the message writer and encoders, which
// report progress the same way): status texts, work (progress) notifications,
// and the process-wide socket stack, which lives from the first such object
// created to the last one destroyed.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "coders/IdBaseComponent.h"

class TIdStack;

// What OnStatus reports. Texts: see StatusText().
enum TIdStatus {
    hsResolving,      // "Resolving hostname %s."
    hsConnecting,     // "Connecting to %s."
    hsConnected,      // "Connected."
    hsDisconnecting,  // "Disconnecting."
    hsDisconnected,   // "Disconnected."
    hsStatusText,     // "%s"
    hsTransfer,       // "%s" (not produced by this program)
    hsReady,          // "%s" (not produced by this program)
    hsAborted         // "%s" (not produced by this program)
};

// Direction of a work span: reading (0) or writing (1).
enum TWorkMode { wmRead = 0, wmWrite = 1 };

class TIdComponent;

using TIdStatusEvent = std::function<void(TIdComponent& sender, TIdStatus status, const std::string& text)>;
using TWorkEvent = std::function<void(TIdComponent& sender, TWorkMode mode, int32_t count)>;
using TWorkBeginEvent = std::function<void(TIdComponent& sender, TWorkMode mode, int32_t maximum)>;
using TWorkEndEvent = std::function<void(TIdComponent& sender, TWorkMode mode)>;

// Progress of one direction.
struct TIdWorkInfo {
    int32_t Count = 0;    // so far
    int32_t Maximum = 0;  // expected, 0 when unknown
    int32_t Level = 0;    // nesting of StartWork/FinishWork
};

class TIdComponent : public TIdBaseComponent {
public:
    TIdComponent();
    ~TIdComponent() override;

    TIdStatusEvent OnStatus;
    TWorkEvent OnWork;
    TWorkBeginEvent OnWorkBegin;
    TWorkEndEvent OnWorkEnd;
    // Indexed by TWorkMode.
    std::array<TIdWorkInfo, 2> WorkInfos{};

    // Fires OnStatus with the kind's text, "%s" filled with the first
    // argument (an empty text when none is given). Nothing when unassigned.
    void ReportStatus(TIdStatus kind, const std::vector<std::string>& args = {});
    // The text of a status kind with its argument filled in.
    static std::string StatusText(TIdStatus kind, const std::string& argument);

    // Work spans nest; only the outermost one fires OnWorkBegin/OnWorkEnd.
    void StartWork(TWorkMode mode, int32_t maximum);
    void AdvanceWork(TWorkMode mode, int32_t count);
    void FinishWork(TWorkMode mode);

    // This machine's name as the operating system reports it.
    std::string MachineHostName();
};

// The process-wide socket stack; exists while at least one TIdComponent does
// (nullptr otherwise).
TIdStack* SocketStack();
