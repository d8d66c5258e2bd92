// Messages per second to a distant server: this program's client as it
// always talked (one command, one reply: TIdSMTP::DeliverMessage), the same
// client pipelined (TPipelinedSender) on one connection, and on several at
// once as a run has them (TPolaczenia: the run's own connection, then the
// further ones opened together), and Python's smtplib beside them in the
// same run, all sending the same message of about 1 KB to one recipient
// each. Every time counts from the first connect to the last close.
//
//   network_throughput --port P [--count 100] [--runs 3] [--connections 4]
//                      [--label TEXT] [--python /usr/bin/python3 --script bench/smtplib_client.py]
//
// The distance comes from a delay proxy in front of the server (see
// network_throughput.sh); the port given is the proxy's, or the server's
// own for loopback. Prints one line per run and client and the medians, with
// the ratios to smtplib and to the unpipelined client.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "coders/IdGlobal.h"
#include "core/connection/KlientIdSMTP.h"
#include "core/connection/Polaczenia.h"
#include "message/IdMessage.h"
#include "smtp/IdSMTP.h"
#include "smtp/MessageData.h"
#include "smtp/PipelinedSender.h"

namespace {

using Clock = std::chrono::steady_clock;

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

void Configure(TIdSMTP& smtp, int port)
{
    smtp.Host = "127.0.0.1";
    smtp.Port = port;
    smtp.HeloName = "bench";
    smtp.MailAgent = "Listowiec";
    smtp.MaxLineAction = maSplit;
}

std::string Recipient(int i)
{
    return "odbiorca" + std::to_string(i) + "@example.com";
}

// Messages confirmed per second; 0 when any was not confirmed.
double RunOneByOne(int port, int count)
{
    TIdMessage message;
    FillMessage(message);
    TIdSMTP smtp;
    Configure(smtp, port);
    const auto start = Clock::now();
    smtp.OpenLink();
    for (int i = 0; i < count; ++i) {
        message.Recipients.SetAddressesText(Recipient(i));
        smtp.DeliverMessage(message);
    }
    smtp.CloseLink();
    return count / std::chrono::duration<double>(Clock::now() - start).count();
}

double RunPipelined(int port, int count, bool* chunking)
{
    TIdMessage message;
    FillMessage(message);
    TIdSMTP smtp;
    Configure(smtp, port);
    TPipelinedSender sender(smtp);
    int sent = 0;
    auto tally = [&](const std::vector<TDeliveryOutcome>& done) {
        for (const TDeliveryOutcome& o : done)
            sent += o.AllSent();
    };
    const auto start = Clock::now();
    smtp.OpenLink();
    sender.Start();
    *chunking = sender.Chunking();
    for (int i = 0; i < count; ++i) {
        message.Recipients.SetAddressesText(Recipient(i));
        tally(sender.Submit(message, static_cast<uint64_t>(i)));
    }
    tally(sender.Flush());
    tally(sender.Finish());
    smtp.CloseLink();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return sent == count ? count / seconds : 0;
}

// The connections a run opens when the settings ask for several: messages go
// to them in turn, so that while one connection's replies travel, the
// others write. 0 when fewer opened or any message was not confirmed.
double RunPool(int port, int count, int connections)
{
    TIdMessage message;
    FillMessage(message);
    TIdSMTP smtp;
    Configure(smtp, port);
    TKlientIdSMTP client(smtp);
    int sent = 0;
    auto tally = [&](const std::vector<TDeliveryOutcome>& done) {
        for (const TDeliveryOutcome& o : done)
            sent += o.AllSent();
    };
    const auto start = Clock::now();
    client.OpenLink();
    TPolaczenia pool(client);
    const bool all = pool.Otworz(connections, false) == connections;
    for (int i = 0; i < count; ++i) {
        message.Recipients.SetAddressesText(Recipient(i));
        tally(pool.Zlec(message, static_cast<uint64_t>(i)));
    }
    tally(pool.Zamknij());
    client.CloseLink();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return all && sent == count ? count / seconds : 0;
}

double RunPython(const std::string& python, const std::string& script, int port, int count,
                 const std::string& messageFile)
{
    const std::string command = python + " " + script + " " + std::to_string(port) + " " +
                                std::to_string(count) + " " + messageFile;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    char buffer[128] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    const int status = pclose(pipe);
    const double seconds = read && status == 0 ? std::atof(buffer) : 0;
    return seconds > 0 ? count / seconds : 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0, count = 100, runs = 3, connections = 4;
    std::string python, script, label = "-";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port") port = std::atoi(argv[i + 1]);
        else if (option == "--count") count = std::atoi(argv[i + 1]);
        else if (option == "--runs") runs = std::atoi(argv[i + 1]);
        else if (option == "--connections") connections = std::atoi(argv[i + 1]);
        else if (option == "--label") label = argv[i + 1];
        else if (option == "--python") python = argv[i + 1];
        else if (option == "--script") script = argv[i + 1];
    }
    if (port <= 0 || count <= 0 || runs <= 0 || connections <= 0) {
        std::fprintf(stderr, "usage: %s --port P [--count N] [--runs R] [--connections C] [--label TEXT]"
                             " [--python PY --script FILE]\n", argv[0]);
        return 2;
    }

    // smtplib sends the text the client writes for DATA, less the stuffing.
    TIdMessage sample;
    FillMessage(sample);
    sample.ExtraHeaders.StoreValue("X-Mailer", "Listowiec");
    const std::string text = WithoutDotStuffing(DotStuffedMessageData(sample));
    char path[] = "/tmp/lw-bench-message-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 1;
    close(fd);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));

    const std::string many = "pipelined x" + std::to_string(connections);
    const std::vector<std::string> names = {"one by one", "pipelined", many, "smtplib"};
    std::vector<std::vector<double>> rates(names.size());
    bool chunking = false;
    try {
        for (int r = 1; r <= runs; ++r) {
            const double run[] = {RunOneByOne(port, count), RunPipelined(port, count, &chunking),
                                  RunPool(port, count, connections),
                                  python.empty() ? 0 : RunPython(python, script, port, count, path)};
            for (std::size_t c = 0; c < names.size(); ++c) {
                if (run[c] > 0)
                    rates[c].push_back(run[c]);
                std::printf("%s run %d: %-14s %8.2f msg/s\n", label.c_str(), r, names[c].c_str(), run[c]);
            }
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        std::remove(path);
        return 1;
    }
    std::remove(path);

    // Ratios are taken within each run, where the clients met the same
    // load on the machine, and their median reported.
    std::printf("%s median (%d messages, %s): ", label.c_str(), count, chunking ? "BDAT" : "DATA");
    for (std::size_t c = 0; c < names.size(); ++c) {
        std::printf("%s %.2f msg/s", names[c].c_str(), Median(rates[c]));
        if (c < 3 && rates[3].size() == rates[c].size() && rates[0].size() == rates[c].size()) {
            std::vector<double> toPython, toOld;
            for (std::size_t r = 0; r < rates[c].size(); ++r) {
                toPython.push_back(rates[c][r] / rates[3][r]);
                toOld.push_back(rates[c][r] / rates[0][r]);
            }
            std::printf(" (%.2f x smtplib, %.2f x one by one)", Median(toPython), Median(toOld));
        }
        std::printf(c + 1 < names.size() ? "; " : "\n");
    }
    return 0;
}
