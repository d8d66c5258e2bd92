#pragma once
// Conversation scripts for protocol tests, one step a line, in the style of
// KSmtp's tests: what the server says ("S: ...") and what the client must say
// ("C: ..."), plus a few actions. Used by ScriptedServer (a real loopback
// socket) and RecordingIOHandler (in memory).
//
//   "S: text"      server sends text + CR LF
//   "S1: text"     the same bytes, one byte per TCP segment
//   "RAW: bytes"   server sends the bytes exactly (no CR LF added)
//   "RAW1: bytes"  the same, one byte per segment
//   "TRICKLE ms: text"  server sends text + CR LF one byte every ms (a
//                  server that keeps a limit per read from ever running out)
//   "C: text"      server reads one client line (CR LF / LF removed) and
//                  compares; a text ending in "*" compares only what is
//                  before the "*" ("C: *" takes any line)
//   "UNTIL: text"  server reads client lines until one equals text (a DATA
//                  block up to "."); all are recorded
//   "SLEEP: ms"    server pauses
//   "CLOSE"        server closes the connection gracefully (FIN)
//   "RESET"        server aborts the connection (RST: SO_LINGER 0)
// After the last step the server keeps reading until the client closes.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

struct ScriptStep {
    enum Kind { Send, SendSlowly, Trickle, Expect, Until, Sleep, Close, Reset };
    Kind kind = Send;
    std::string text; // bytes to send (CR LF included) or line to compare
    int ms = 0;         // Sleep: the pause; Trickle: the pause after each byte
    std::string source; // the script line, for messages
};

// Throws std::invalid_argument on a line it does not know.
std::vector<ScriptStep> ParseScript(const std::vector<std::string>& lines);

// True when a received line satisfies an expectation ("*" suffix = prefix).
bool LineMatches(const std::string& expected, const std::string& line);

// The pieces one after the other, for scripts assembled from shared parts.
std::vector<std::string> JoinScript(std::initializer_list<std::vector<std::string>> pieces);

// Cuts the next LF-ended line from pending, starting at start, without its
// CR LF (or LF); false when no whole line is there yet. Consumed bytes are
// dropped from pending now and then, so start stays small.
bool TakeLine(std::string& pending, std::size_t& start, std::string& line);
