// The idle pump: when waits on the main thread hand control to the window
// toolkit, and when they must not.

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "smtp/IdAntiFreeze.h"
#include "smtp/IdIOHandlerSocket.h"
#include "smtp/IdTCPClient.h"
#include "support/ScriptedServer.h"

namespace {

// Counts the calls a wait makes into the pump; the counter is atomic because waits on a worker
// thread could reach it, and action runs inside each call as a window handler would.
class CountingPump : public TIdAntiFreezeBase {
public:
    // IdleTimeOut is the slice length in milliseconds that waits use between pumps.
    explicit CountingPump(int32_t idleTimeOut) { IdleTimeOut = idleTimeOut; }
    void PumpMessages() override
    {
        ++calls;
        if (action)
            action();
    }
    std::atomic<int> calls{0};
    std::function<void()> action; // what a window handler does meanwhile
};

// A pump of the thread that makes it, as work on a thread of its own has.
class ThreadPump : public TIdAntiFreezeBase {
public:
    // The ThisThreadOnly tag registers this pump for the creating thread alone.
    ThreadPump() : TIdAntiFreezeBase(ThisThreadOnly{}) { IdleTimeOut = 100; }
    void PumpMessages() override { ++calls; }
    int calls = 0;
};

void Open(TIdTCPClient& client, const ScriptedServer& server)
{
    client.Host = "127.0.0.1";
    client.Port = server.Port();
    client.OpenLink(2000);
}

} // namespace

// Each new pump replaces the registered one, and destroying any pump, even an older one, clears
// the registration.
TEST(IdAntiFreeze, TheLastCreatedPumpIsRegisteredUntilOneIsDestroyed)
{
    auto first = std::make_unique<CountingPump>(250);
    EXPECT_EQ(CurrentAntiFreeze(), first.get());
    CountingPump second(250);
    EXPECT_EQ(CurrentAntiFreeze(), &second);
    first.reset();
    EXPECT_EQ(CurrentAntiFreeze(), nullptr);
    EXPECT_FALSE(TIdAntiFreezeBase::ShouldPump());
}

TEST(IdAntiFreeze, WaitingForASlowReplyPumpsEverySlice)
{
    CountingPump pump(100);
    ScriptedServer server({"SLEEP: 450", "S: 250 late"});
    TIdTCPClient client;
    Open(client, server);
    // The count is reset after Open because the connect may itself pump.
    pump.calls = 0;
    client.AwaitReply({250});
    // A 450 ms silence in 100 ms slices gives about four pumps; the range allows for timing.
    EXPECT_GE(pump.calls, 3);
    EXPECT_LE(pump.calls, 5);
}

TEST(IdAntiFreeze, NoPumpWhileDataKeepsArrivingOrOffTheMainThread)
{
    CountingPump pump(250);
    {   // bytes 1 ms apart: no slice ends without data
        // About 150 bytes at one per millisecond never leave a 250 ms slice without data, so no
        // pump runs.
        ScriptedServer server({"S1: 250 " + std::string(150, 'd')});
        TIdTCPClient client;
        Open(client, server);
        pump.calls = 0;
        client.AwaitReply({250});
        EXPECT_EQ(pump.calls, 0);
    }
    {
        ScriptedServer server({"SLEEP: 300", "S: 250 late"});
        pump.calls = 0;
        // Waits on a worker thread do not use the pump registered on the main thread.
        std::thread worker([&] {
            TIdTCPClient client;
            Open(client, server);
            client.AwaitReply({250});
        });
        worker.join();
        EXPECT_EQ(pump.calls, 0);
    }
}

TEST(IdAntiFreeze, AThreadsOwnPumpServesThatThreadAlone)
{
    CountingPump window(100);
    ScriptedServer server({"SLEEP: 450", "S: 250 late"});
    int own = -1;
    bool goneAfterwards = false;
    std::thread worker([&] {
        TIdTCPClient client;
        {
            // The worker's own pump serves its waits; once it is destroyed that thread sees no
            // pump, while the main thread still sees window.
            ThreadPump pump;
            Open(client, server);
            pump.calls = 0;
            client.AwaitReply({250});
            own = pump.calls;
        }
        goneAfterwards = CurrentAntiFreeze() == nullptr;
    });
    worker.join();
    EXPECT_GE(own, 3);
    EXPECT_LE(own, 5);
    EXPECT_EQ(window.calls, 0);
    EXPECT_EQ(CurrentAntiFreeze(), &window);
    EXPECT_TRUE(goneAfterwards);
}

TEST(IdAntiFreeze, LimitedWaitsAndConnectsAreSliced)
{
    {   // a read limit of 250 ms in slices of 100: 50, 100, 100
        CountingPump pump(100);
        ScriptedServer server({});
        // The server sends nothing, so ReadReply runs out its whole 250 ms limit.
        TIdTCPClient client;
        Open(client, server);
        pump.calls = 0;
        client.ReadTimeout = 250;
        EXPECT_THROW(client.ReadReply(), EIdReadTimeout);
        EXPECT_EQ(pump.calls, 3);
    }
    // A 600 ms connect sleeps in slices of IdleTimeOut, at most 125 ms.
    for (auto [idle, pumps] : {std::pair{100, 5}, std::pair{400, 4}}) {
        SCOPED_TRACE(idle);
        // A listener whose accept queue is full keeps the connect pending until its limit; the
        // case is skipped when the queue cannot be filled.
        FullListener listener;
        if (!listener.Full())
            GTEST_SKIP() << "could not fill the accept queue";
        CountingPump pump(idle);
        TIdTCPClient client;
        client.Host = "127.0.0.1";
        client.Port = listener.Port();
        EXPECT_THROW(client.OpenLink(600), EIdConnectTimeout);
        EXPECT_EQ(pump.calls, pumps);
    }
}

TEST(IdAntiFreeze, WritingPumpsOnlyWhenNotOnlyWhenIdle)
{
    CountingPump pump(100);
    ScriptedServer server({"C: A"});
    TIdTCPClient client;
    Open(client, server);
    pump.calls = 0;
    // OnlyWhenIdle starts true, and then a write does not pump; once it is false, one SendBytes
    // pumps once.
    client.SendBytes("A\r\n", 3, true);
    EXPECT_EQ(pump.calls, 0);
    pump.OnlyWhenIdle = false;
    client.SendBytes("B\r\n", 3, true);
    EXPECT_EQ(pump.calls, 1);
}

TEST(IdAntiFreeze, AWindowHandlerMayCloseTheConnectionDuringAWait)
{
    CountingPump pump(100);
    {
        ScriptedServer server({"SLEEP: 300", "S: 250 late"});
        TIdTCPClient client;
        Open(client, server);
        // Closing the link inside the pump ends the read with an exception and frees the IO
        // handler.
        pump.action = [&] { client.CloseLink(); };
        EXPECT_THROW(client.ReadReply(), EIdException);
        EXPECT_FALSE(client.IsOpen());
        EXPECT_EQ(client.IOHandler(), nullptr);
    }
    FullListener listener;
    if (!listener.Full())
        GTEST_SKIP() << "could not fill the accept queue";
    TIdTCPClient client;
    client.Host = "127.0.0.1";
    client.Port = listener.Port();
    pump.action = [&] { client.CloseLink(); };
    const auto start = std::chrono::steady_clock::now();
    // Closing during the connect ends it well inside two seconds despite its 5000 ms limit.
    EXPECT_THROW(client.OpenLink(5000), EIdException);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(client.IOHandler(), nullptr);

    // A pump that raises (the window gives up) ends the connect at once.
    pump.action = [] { throw EIdException("given up"); };
    EXPECT_THROW(client.OpenLink(5000), EIdException);
    // Both connects are timed from the same start, so three seconds bounds the two of them
    // together.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(client.IsOpen());
}
