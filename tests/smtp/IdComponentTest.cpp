// Status texts, nested work spans, the life of the socket stack, and the
// socket error numbers the program reports.

#include <cerrno>
#include <gtest/gtest.h>

#include "smtp/IdComponent.h"
#include "smtp/IdStack.h"

TEST(IdComponent, StatusTextsAndNestedWork)
{
    TIdComponent component;
    std::vector<std::string> log;
    component.OnStatus = [&](TIdComponent&, TIdStatus, const std::string& text) { log.push_back(text); };
    // Resolving and connecting put their argument into a fixed text; Connected ignores its
    // argument; a plain status text passes its argument through, or gives "" without one.
    component.ReportStatus(hsResolving, {"mail.example.test"});
    component.ReportStatus(hsConnecting, {"127.0.0.1"});
    component.ReportStatus(hsConnected, {"ignored"});
    component.ReportStatus(hsStatusText);
    component.ReportStatus(hsStatusText, {"Encoding text"});
    EXPECT_EQ(log, (std::vector<std::string>{"Resolving hostname mail.example.test.",
                                             "Connecting to 127.0.0.1.", "Connected.", "",
                                             "Encoding text"}));

    std::vector<std::string> work;
    component.OnWorkBegin = [&](TIdComponent&, TWorkMode, int32_t max) { work.push_back("begin " + std::to_string(max)); };
    component.OnWork = [&](TIdComponent&, TWorkMode, int32_t n) { work.push_back(std::to_string(n)); };
    component.OnWorkEnd = [&](TIdComponent&, TWorkMode) { work.push_back("end"); };
    // Work reported outside a span is dropped; a nested StartWork raises the level without a
    // second begin or a new maximum; progress is cumulative (10 then 30), and only the FinishWork
    // that brings the level back to zero reports the end.
    component.AdvanceWork(wmWrite, 5); // outside a span: ignored
    component.StartWork(wmWrite, 100);
    component.StartWork(wmWrite, 7); // nested: no second begin
    component.AdvanceWork(wmWrite, 10);
    component.FinishWork(wmWrite);
    component.AdvanceWork(wmWrite, 20);
    component.FinishWork(wmWrite);
    EXPECT_EQ(work, (std::vector<std::string>{"begin 100", "10", "30", "end"}));
    EXPECT_EQ(component.WorkInfos[wmWrite].Level, 0);
}

TEST(IdComponent, TheSocketStackLivesWithTheComponents)
{
    // No stack exists until a component does; the first one creates it, the second shares it, and
    // it is gone once the last is destroyed.
    EXPECT_EQ(SocketStack(), nullptr);
    {
        TIdComponent first;
        TIdStack* stack = SocketStack();
        ASSERT_NE(stack, nullptr);
        TIdComponent second;
        EXPECT_EQ(SocketStack(), stack);
    }
    EXPECT_EQ(SocketStack(), nullptr);
}

TEST(IdStack, ErrnoValuesAndTheirTexts)
{
    // Each errno maps to a fixed number whose description is compared byte for byte, trailing
    // space and missing period included; EPIPE and ESHUTDOWN share one number.
    struct Case {
        int err;
        int32_t code;
        const char* text;
    } cases[] = {
        {ECONNREFUSED, 10061, "Connection refused."},
        {ECONNRESET, 10054, "Connection reset by peer."},
        {EPIPE, 10058, "Cannot send or receive after socket is closed."},
        {ESHUTDOWN, 10058, "Cannot send or receive after socket is closed."},
        {ECONNABORTED, 10053, "Software caused connection abort."},
        {ETIMEDOUT, 10060, "Connection timed out."},
        {EHOSTUNREACH, 10065, "No route to host."},
        {EADDRINUSE, 10048, "Address already in use."},
        {EAGAIN, 10035, "Operation would block. "},
        {ENOTEMPTY, 10066, "Directory not empty"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TIdStack::MapErrno(c.err), c.code);
        EXPECT_EQ(TIdStack::ErrorDescription(c.code), c.text);
    }
    // The error text is the number after "Socket Error # ", a CRLF, then the description, which is
    // empty for a number without one.
    EXPECT_STREQ(TIdStack::MakeSocketError(11001).what(), "Socket Error # 11001\r\nHost not found.");
    EXPECT_STREQ(TIdStack::MakeSocketError(11002).what(), "Socket Error # 11002\r\n");
}

TEST(IdStack, AddressesAndLocalNames)
{
    // Only four dot-separated decimal parts, each 0 to 255 with at most three digits and no
    // spaces, count as an address.
    for (const char* ip : {"127.0.0.1", "0.0.0.0", "255.255.255.255", "10.1.2.3"})
        EXPECT_TRUE(TIdStack::IsIP(ip)) << ip;
    for (const char* ip : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.x", "1..2.3", " 1.2.3.4", "1234.1.1.1"})
        EXPECT_FALSE(TIdStack::IsIP(ip)) << ip;
    // The stub resolver always fails, so only names that reach it throw: "localhost" in any case
    // and dotted addresses are answered without it.
    SetResolver([](const std::string&, std::string&) { return int32_t(11001); });
    EXPECT_EQ(TIdStack::ResolveHost("localhost"), "127.0.0.1");
    EXPECT_EQ(TIdStack::ResolveHost("LOCALHOST"), "127.0.0.1");
    EXPECT_EQ(TIdStack::ResolveHost("192.0.2.7"), "192.0.2.7");
    EXPECT_THROW(TIdStack::ResolveHost("no.such.name"), EIdSocketError);
    // The stub is removed before the last check, which looks up this machine's own name.
    SetResolver(nullptr);
    // This machine's own name resolves through /etc/hosts.
    EXPECT_FALSE(TIdStack::ResolveHost(TIdStack::HostName()).empty());
}
