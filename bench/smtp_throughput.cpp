// Messages per second over one SMTP connection: this program's client
// (TIdSMTP::DeliverMessage, header built anew for every message, as the
// mailing run does) beside Python's smtplib sending the very same message
// text, against a sink that answers at once (Postfix's smtp-sink).
//
//   smtp_throughput --port P [--count 2000] [--runs 3]
//                   [--python /usr/bin/python3 --script bench/smtplib_client.py]
//
// Before timing, the same delivery runs through an in-memory transport twice,
// with the output gathering on and with every write sent at once, to show
// that gathering changes the number of send calls and nothing else.
// Around every run the kernel's TcpExt DelayedACKs counter is read: a client
// that leaves a small segment waiting behind Nagle's algorithm makes it grow
// by about one per message.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "coders/IdGlobal.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"

namespace {

long long DelayedAcks()
{
    std::ifstream in("/proc/net/netstat");
    std::string names, values;
    while (std::getline(in, names) && std::getline(in, values)) {
        if (names.rfind("TcpExt:", 0) != 0)
            continue;
        std::istringstream n(names), v(values);
        std::string name, value;
        while (n >> name && v >> value)
            if (name == "DelayedACKs")
                return std::atoll(value.c_str());
    }
    return -1;
}

// An in-memory server: answers every command line at once, 354 to DATA,
// and swallows the mail data up to its "." line.
class AnsweringHandler : public TIdIOHandler {
public:
    std::string Sent;
    int SendCalls = 0;

    AnsweringHandler() { FReplies = "220 sink\r\n"; }
    bool WaitReadable(int32_t) override { return !FReplies.empty(); }
    int32_t ReceiveInto(void* buffer, int32_t length) override
    {
        const int32_t n = std::min<int32_t>(length, static_cast<int32_t>(FReplies.size()));
        FReplies.copy(static_cast<char*>(buffer), static_cast<std::size_t>(n));
        FReplies.erase(0, static_cast<std::size_t>(n));
        return n;
    }
    int32_t SendFrom(const void* buffer, int32_t length) override
    {
        ++SendCalls;
        Sent.append(static_cast<const char*>(buffer), static_cast<std::size_t>(length));
        FLine.append(static_cast<const char*>(buffer), static_cast<std::size_t>(length));
        std::size_t lf;
        while ((lf = FLine.find('\n')) != std::string::npos) {
            const std::string line = FLine.substr(0, lf > 0 && FLine[lf - 1] == '\r' ? lf - 1 : lf);
            FLine.erase(0, lf + 1);
            if (FInData) {
                if (line == ".") {
                    FInData = false;
                    FReplies += "250 queued\r\n";
                }
            } else if (line == "DATA") {
                FInData = true;
                FReplies += "354 go on\r\n";
            } else {
                FReplies += "250 ok\r\n";
            }
        }
        return length;
    }

private:
    std::string FReplies;
    std::string FLine;
    bool FInData = false;
};

void FillMessage(TIdMessage& message)
{
    message.From.Name = "Dzial Handlowy";
    message.From.Address = "nadawca@example.com";
    message.Recipients.SetAddressesText("odbiorca@example.com");
    message.Subject = "Cennik na marzec";
    message.ContentType = "text/plain";
    message.CharSet = "ISO-8859-2";
    message.Date = EncodeDateTime(2002, 3, 5, 14, 3, 7);
    for (int i = 1; i <= 20; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Linia %02d tresci wiadomosci testowej, okolo piecdziesiat.", i);
        message.Body.push_back(line);
    }
}

struct Wire {
    std::string Sent;
    int SendCalls = 0;
};

// One delivery through the in-memory server; OutputFlushSize 0 sends every
// write at once.
Wire DeliverInMemory(int32_t flushSize)
{
    AnsweringHandler wire;
    TIdSMTP smtp;
    smtp.HeloName = "bench";
    smtp.MailAgent = "Listowiec";
    smtp.OutputFlushSize = flushSize;
    smtp.SetIOHandler(&wire);
    smtp.OpenLink();
    TIdMessage message;
    FillMessage(message);
    smtp.DeliverMessage(message);
    smtp.CloseLink();
    return {wire.Sent, wire.SendCalls};
}

// The message text between DATA and "." (no dot-stuffing is needed: no line
// begins with "."), for the Python client.
std::string MessageText(const std::string& wire)
{
    const std::string start = "DATA\r\n";
    const std::size_t from = wire.find(start) + start.size();
    const std::size_t to = wire.find("\r\n.\r\n", from);
    return wire.substr(from, to + 2 - from);
}

struct Result {
    double seconds = 0;
    long long delayedAcks = 0;
};

Result RunOwnClient(int port, int count)
{
    TIdMessage message;
    FillMessage(message);
    TIdSMTP smtp;
    smtp.Host = "127.0.0.1";
    smtp.Port = port;
    smtp.HeloName = "bench";
    smtp.MailAgent = "Listowiec";
    smtp.MaxLineAction = maSplit;
    const long long acks = DelayedAcks();
    const auto start = std::chrono::steady_clock::now();
    smtp.OpenLink();
    for (int i = 0; i < count; ++i)
        smtp.DeliverMessage(message);
    smtp.CloseLink();
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(end - start).count(), DelayedAcks() - acks};
}

Result RunPython(const std::string& python, const std::string& script, int port, int count,
                 const std::string& messageFile)
{
    const std::string command = python + " " + script + " " + std::to_string(port) + " " +
                                std::to_string(count) + " " + messageFile;
    const long long acks = DelayedAcks();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char buffer[128] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    const int status = pclose(pipe);
    const long long after = DelayedAcks();
    if (!read || status != 0)
        return {};
    return {std::atof(buffer), after - acks};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0, count = 2000, runs = 3;
    std::string python, script;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port") port = std::atoi(argv[i + 1]);
        else if (option == "--count") count = std::atoi(argv[i + 1]);
        else if (option == "--runs") runs = std::atoi(argv[i + 1]);
        else if (option == "--python") python = argv[i + 1];
        else if (option == "--script") script = argv[i + 1];
    }
    if (port <= 0 || count <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: %s --port P [--count N] [--runs R] [--python PY --script FILE]\n", argv[0]);
        return 2;
    }

    const Wire gathered = DeliverInMemory(262144);
    const Wire direct = DeliverInMemory(0);
    const bool same = gathered.Sent == direct.Sent;
    std::printf("wire check: %s, %zu bytes per connection; send calls %d gathered, %d one write each\n",
                same ? "bytes identical" : "BYTES DIFFER", gathered.Sent.size(), gathered.SendCalls,
                direct.SendCalls);
    const std::string text = MessageText(gathered.Sent);
    std::printf("message: %zu bytes, %d body lines, one recipient; %d messages per run, one connection\n",
                text.size(), 20, count);
    char path[] = "/tmp/lw-bench-message-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 1;
    close(fd);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

    std::vector<double> own, py;
    std::printf("%-4s %-10s %12s %12s %16s\n", "run", "client", "seconds", "msg/s", "DelayedACKs/msg");
    for (int r = 1; r <= runs; ++r) {
        const Result a = RunOwnClient(port, count);
        own.push_back(count / a.seconds);
        std::printf("%-4d %-10s %12.3f %12.0f %16.4f\n", r, "TIdSMTP", a.seconds, count / a.seconds,
                    static_cast<double>(a.delayedAcks) / count);
        if (!python.empty()) {
            const Result b = RunPython(python, script, port, count, path);
            if (b.seconds <= 0) {
                std::printf("%-4d %-10s failed\n", r, "smtplib");
                continue;
            }
            py.push_back(count / b.seconds);
            std::printf("%-4d %-10s %12.3f %12.0f %16.4f\n", r, "smtplib", b.seconds, count / b.seconds,
                        static_cast<double>(b.delayedAcks) / count);
        }
    }
    std::remove(path);
    std::printf("median: TIdSMTP %.0f msg/s", Median(own));
    int rc = same ? 0 : 1;
    if (!py.empty()) {
        const double ratio = Median(own) / Median(py);
        std::printf(", smtplib %.0f msg/s, ratio %.2f (target 1.25: %s)", Median(py), ratio,
                    ratio >= 1.25 ? "met" : "MISSED");
    }
    std::printf("\n");
    return rc;
}
