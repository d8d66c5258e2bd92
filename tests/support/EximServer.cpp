#include "support/EximServer.h"
#include "support/WolnyPort.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const Exim = "/usr/sbin/exim4";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

sockaddr_in Loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Listens(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Exim drops its privileges for a configuration of its own and runs as its
// own user, who must reach every directory it writes.
std::string Configuration(const std::string& d, int port)
{
    return "primary_hostname = listowiec.test\n"
           "spool_directory = " + d + "/spool\n"
           "log_file_path = " + d + "/log/%slog\n"
           "pid_file_path = " + d + "/exim.pid\n"
           "local_interfaces = 127.0.0.1\n"
           "daemon_smtp_ports = " + std::to_string(port) + "\n"
           "keep_environment =\n"
           "tls_advertise_hosts =\n"
           "host_lookup =\n"
           "rfc1413_hosts =\n"
           "smtp_accept_queue_per_connection = 0\n"
           "smtp_accept_max = 50\n"
           "message_size_limit = 50M\n"
           // Kept in the queue, unsent: no delivery process per message.
           "queue_only = true\n"
           "acl_smtp_rcpt = accept_all\n"
           "begin acl\n"
           "accept_all:\n"
           "  accept\n";
}

// A queued message as it arrived: the header lines of its -H spool file
// (less the Received line Exim added) and the text of its -D file. A header
// is stored as "NNNf text" with NNN its length in bytes and f a flag: P for
// Received, * for a header Exim dropped.
std::string Queued(const fs::path& headerFile)
{
    const std::string h = ReadAll(headerFile);
    std::string message;
    std::size_t at = h.find("\n\n");
    if (at == std::string::npos)
        return message;
    at += 2;
    while (at < h.size()) {
        std::size_t digits = at;
        while (digits < h.size() && h[digits] >= '0' && h[digits] <= '9')
            ++digits;
        if (digits == at || digits + 1 >= h.size())
            break;
        const std::size_t length = std::stoul(h.substr(at, digits - at));
        const char flag = h[digits];
        const std::size_t text = digits + 2;
        if (flag != 'P' && flag != '*')
            message += h.substr(text, length);
        at = text + length;
    }
    std::string data = headerFile.string();
    data.back() = 'D';
    const std::string body = ReadAll(data);
    const std::size_t first = body.find('\n');
    return message + "\n" + (first == std::string::npos ? std::string() : body.substr(first + 1));
}

// The envelope of a queued message from its -H spool file: the third line is
// the sender in brackets; the recipients are the last lines before the blank
// line that ends the envelope, announced by their count on the line before.
std::string Envelope(const fs::path& headerFile)
{
    const std::string h = ReadAll(headerFile);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < h.size()) {
        const std::size_t end = h.find('\n', at);
        if (end == std::string::npos || end == at)
            break;
        lines.push_back(h.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 3)
        return {};
    std::string envelope = lines[2];
    for (std::size_t n = 1; n + 3 < lines.size(); ++n)
        if (lines[lines.size() - 1 - n] == std::to_string(n)) {
            for (std::size_t i = lines.size() - n; i < lines.size(); ++i)
                envelope += " " + lines[i];
            break;
        }
    return envelope;
}

} // namespace

EximServer::~EximServer()
{
    Stop();
}

bool EximServer::Start()
{
    if (access(Exim, X_OK) != 0) {
        error = "no " + std::string(Exim) + " (exim4-daemon-light)";
        return false;
    }
    try {
        katalog = std::make_unique<TKatalogTymczasowy>("lw-exim");
    } catch (const std::exception&) {
        error = "cannot create a temporary directory";
        return false;
    }
    directory = katalog->Sciezka().string();
    fs::permissions(directory, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const char* sub : {"spool", "log"}) {
        fs::create_directory(directory + "/" + sub);
        fs::permissions(directory + "/" + sub, fs::perms::all);
    }
    port = WolnyPort();
    const std::string conf = directory + "/exim.conf";
    std::ofstream(conf) << Configuration(directory, port);

    const std::string pidFile = directory + "/exim.pid";
    std::vector<std::string> args = {Exim, "-C", conf, "-bd", "-oX", std::to_string(port), "-oP", pidFile};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t starter = -1;
    if (posix_spawn(&starter, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        error = "cannot start " + std::string(Exim);
        return false;
    }
    // The daemon forks away; the starter ends at once.
    int status = 0;
    waitpid(starter, &status, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (daemon <= 0 && fs::exists(pidFile))
            daemon = std::atoi(ReadAll(pidFile).c_str());
        if (daemon > 0 && Listens(port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "exim did not start in time (see " + directory + "/log/mainlog)";
    Stop();
    return false;
}

void EximServer::Stop()
{
    if (daemon <= 0)
        return;
    kill(daemon, SIGTERM);
    // Not our child: wait until it is gone.
    for (int i = 0; i < 250 && kill(daemon, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    daemon = -1;
}


std::vector<std::string> EximServer::Messages(std::size_t atLeast, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::vector<std::string> messages;
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(directory + "/spool/input", none))
            if (entry.path().string().ends_with("-H"))
                messages.push_back(Queued(entry.path()));
        if (messages.size() >= atLeast || std::chrono::steady_clock::now() >= deadline)
            return messages;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::vector<std::string> EximServer::Envelopes(std::size_t atLeast, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::vector<std::string> envelopes;
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(directory + "/spool/input", none))
            if (entry.path().string().ends_with("-H"))
                envelopes.push_back(Envelope(entry.path()));
        if (envelopes.size() >= atLeast || std::chrono::steady_clock::now() >= deadline)
            return envelopes;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void EximServer::Clear()
{
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(directory + "/spool/input", none))
        fs::remove(entry.path(), none);
}
