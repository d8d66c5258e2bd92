/*
 * Parses the script language for RecordingIOHandler and provides its line helpers. ParseScript
 * turns each line into one ScriptStep, chosen by its prefix. The "S" and "RAW" forms are fed as
 * chunks, with the "1" variants fed byte by byte, and only the "S" forms get CRLF added.
 * LineMatches compares a client line with a step, and TakeLine cuts LF-ended lines out of a
 * growing buffer.
 */
#include "support/Script.h"

#include <stdexcept>

namespace {

bool TakePrefix(const std::string& line, const std::string& prefix, std::string& rest)
{
    if (line.compare(0, prefix.size(), prefix) != 0)
        return false;
    rest = line.substr(prefix.size());
    // Drops only one space after the prefix, so further spaces belong to the text.
    if (!rest.empty() && rest.front() == ' ')
        rest.erase(0, 1);
    return true;
}

} // namespace

std::vector<ScriptStep> ParseScript(const std::vector<std::string>& lines)
{
    std::vector<ScriptStep> steps;
    for (const std::string& line : lines) {
        ScriptStep step;
        step.source = line;
        std::string rest;
        if (TakePrefix(line, "S:", rest)) {
            step.kind = ScriptStep::Send;
            step.text = rest + "\r\n";
        } else if (TakePrefix(line, "S1:", rest)) {
            step.kind = ScriptStep::SendSlowly;
            step.text = rest + "\r\n";
        } else if (TakePrefix(line, "RAW:", rest)) {
            step.kind = ScriptStep::Send;
            step.text = rest;
        } else if (TakePrefix(line, "RAW1:", rest)) {
            step.kind = ScriptStep::SendSlowly;
            step.text = rest;
        } else if (TakePrefix(line, "TRICKLE", rest) && rest.find(':') != std::string::npos) {
            step.kind = ScriptStep::Trickle;
            step.ms = std::stoi(rest.substr(0, rest.find(':')));
            TakePrefix(rest.substr(rest.find(':')), ":", step.text);
            step.text += "\r\n";
        } else if (TakePrefix(line, "C:", rest)) {
            step.kind = ScriptStep::Expect;
            step.text = rest;
        } else if (TakePrefix(line, "UNTIL:", rest)) {
            step.kind = ScriptStep::Until;
            step.text = rest;
        } else if (TakePrefix(line, "SLEEP:", rest)) {
            step.kind = ScriptStep::Sleep;
            step.ms = std::stoi(rest);
        } else if (line == "CLOSE") {
            step.kind = ScriptStep::Close;
        } else if (line == "RESET") {
            step.kind = ScriptStep::Reset;
        } else {
            // Every line must be one of the forms above. Anything else, an empty line included,
            // throws.
            throw std::invalid_argument("unknown script line: " + line);
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

bool LineMatches(const std::string& expected, const std::string& line)
{
    // A trailing '*' makes the rest a prefix, so "MAIL FROM:*" matches any line starting "MAIL
    // FROM:", and "*" alone matches every line.
    if (!expected.empty() && expected.back() == '*')
        return line.compare(0, expected.size() - 1, expected, 0, expected.size() - 1) == 0;
    return line == expected;
}

std::vector<std::string> JoinScript(std::initializer_list<std::vector<std::string>> pieces)
{
    std::vector<std::string> all;
    for (const auto& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// Only complete lines are taken. A tail without an LF stays pending, and start marks how far the
// buffer is consumed.
bool TakeLine(std::string& pending, std::size_t& start, std::string& line)
{
    const std::size_t lf = pending.find('\n', start);
    if (lf == std::string::npos)
        return false;
    line.assign(pending, start, lf - start);
    start = lf + 1;
    // Erasing only after 64 KiB or when everything is consumed avoids shifting the buffer for
    // every line.
    if (start > 65536 || start == pending.size()) {
        pending.erase(0, start);
        start = 0;
    }
    // Only one CR before the LF is removed, and a bare LF also ends a line.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
