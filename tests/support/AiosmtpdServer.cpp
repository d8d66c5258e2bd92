/*
 * Runs a Python aiosmtpd script as a child process for tests and reads back what it stored. Start
 * makes a temporary directory, turns the options into command-line flags, spawns the script and
 * waits for it to write its port file. The same directory is where the script leaves each message
 * as numbered .eml and .json files, which Messages polls. Stop ends the child with SIGTERM and, if
 * needed, SIGKILL, and the destructor calls it.
 */
#include "support/AiosmtpdServer.h"

#include <chrono>
#include <csignal>
#include <exception>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment, passed on to the child by posix_spawn.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Reads a whole file as bytes; a missing file yields an empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The meta file is tiny JSON written by our own script: strings only.
std::vector<std::string> JsonStrings(const std::string& json, const std::string& key)
{
    std::vector<std::string> values;
    const auto at = json.find("\"" + key + "\"");
    if (at == std::string::npos)
        return values;
    auto pos = json.find(':', at) + 1;
    while (pos < json.size() && json[pos] == ' ')
        ++pos;
    const bool list = pos < json.size() && json[pos] == '[';
    const auto end = list ? json.find(']', pos) : json.find_first_of(",}", pos);
    const std::string part = json.substr(pos, end - pos);
    // Group 1 is a string's inner text, allowing backslash escapes such as \" inside it.
    static const std::regex item("\"((?:[^\"\\\\]|\\\\.)*)\"");
    for (std::sregex_iterator it(part.begin(), part.end(), item), last; it != last; ++it)
        values.push_back((*it)[1]);
    return values;
}

}  // namespace

// Stores the options only; nothing runs until Start.
AiosmtpdServer::AiosmtpdServer(AiosmtpdOptions opts, AiosmtpdTls tlsOpts)
    : options(std::move(opts)), tls(std::move(tlsOpts))
{
}

AiosmtpdServer::~AiosmtpdServer()
{
    Stop();
}

bool AiosmtpdServer::Start()
{
    try {
        // Failure to create the temporary directory is reported through error instead of an
        // exception.
        katalog = std::make_unique<TKatalogTymczasowy>("lw-aiosmtpd");
    } catch (const std::exception&) {
        error = "cannot create a temporary directory";
        return false;
    }
    directory = katalog->Sciezka().string();
    const std::string portFile = directory + "/port";
    const std::string script = std::string(LW_SOURCE_DIR) + "/tests/support/aiosmtpd_server.py";
    // The -u flag keeps Python's output unbuffered.
    std::vector<std::string> args = {LW_PYTHON, "-u", script, "--port-file", portFile,
                                     "--store", directory};
    if (!options.smtputf8)
        args.push_back("--no-smtputf8");
    for (const std::string& m : options.noAuth) {
        args.push_back("--no-auth");
        args.push_back(m);
    }
    if (options.requireAuth)
        args.push_back("--require-auth");
    if (!options.login.empty()) {
        args.push_back("--login");
        args.push_back(options.login);
    }
    for (const auto& d : options.defer) {
        args.push_back("--defer");
        args.push_back(d);
    }
    if (!tls.mode.empty()) {
        for (const std::string& a : {std::string("--tls"), tls.mode, std::string("--cert"), tls.cert,
                                     std::string("--key"), tls.key})
            args.push_back(a);
        if (tls.tls10)
            args.push_back("--tls10");
    }
    for (const auto& r : options.refuse) {
        args.push_back("--refuse");
        args.push_back(r);
    }
    // argv points into the strings of args, which stay alive and unchanged until the spawn
    // returns. It ends with the null pointer posix_spawn requires.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so LW_PYTHON has to name the interpreter by path.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        pid = -1;
        error = "cannot start " + std::string(LW_PYTHON);
        return false;
    }
    // Polls every 20 ms for up to 20 seconds. The port file appearing means the script listens,
    // and an early exit of the child ends the wait with an error.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(portFile)) {
            port = std::atoi(ReadAll(portFile).c_str());
            // atoi gives 0 for text that is not a number, so only a positive port counts as
            // started.
            return port > 0;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            error = "aiosmtpd exited before it listened (is python3-aiosmtpd installed?)";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "aiosmtpd did not start in time";
    Stop();
    return false;
}

// Sends SIGTERM and polls for up to 100 × 20 ms = 2 s, then sends SIGKILL with a blocking wait.
// pid is set to -1 either way, so a second Stop, such as the destructor's, does nothing.
void AiosmtpdServer::Stop()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    pid = -1;
}

// Rescans n.eml from 1 up to the first missing number, pairing each with n.json for its envelope;
// keys absent from the meta give empty fields. The scan repeats every 20 ms until at least atLeast
// messages exist or timeoutMs passes, then returns whatever it found, possibly fewer.
std::vector<StoredMessage> AiosmtpdServer::Messages(std::size_t atLeast, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::vector<StoredMessage> messages;
        for (int n = 1;; ++n) {
            const fs::path eml = fs::path(directory) / (std::to_string(n) + ".eml");
            if (!fs::exists(eml))
                break;
            StoredMessage m;
            m.data = ReadAll(eml);
            const std::string meta = ReadAll(fs::path(directory) / (std::to_string(n) + ".json"));
            auto from = JsonStrings(meta, "mail_from");
            m.mailFrom = from.empty() ? "" : from.front();
            m.rcptTos = JsonStrings(meta, "rcpt_tos");
            auto login = JsonStrings(meta, "login");
            m.login = login.empty() ? "" : login.front();
            messages.push_back(std::move(m));
        }
        if (messages.size() >= atLeast || std::chrono::steady_clock::now() >= deadline)
            return messages;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Drops the first Date and Message-ID header lines, each only where a CR LF precedes it, from that
// CR LF up to the one ending the header. So "A\r\nDate: x\r\nB" becomes "A\r\nB", and a header
// with no CR LF after it is removed to the end.
std::string WithoutDateAndMessageId(std::string data)
{
    for (const char* header : {"\r\nDate: ", "\r\nMessage-ID: "}) {
        const std::size_t p = data.find(header);
        if (p != std::string::npos)
            data.erase(p, data.find("\r\n", p + 2) - p);
    }
    return data;
}
