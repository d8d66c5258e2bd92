/*
 * Runs every message through an outside MIME parser and reads its report back into MimeView
 * structs. ParseMimeAll writes each message to its own temporary file and starts one command,
 * LW_PYTHON running mime_check.py from LW_SOURCE_DIR, with all the paths. It then reads the
 * command's "key=value" output lines. A "message=N" line selects the view that the following lines
 * fill, and a "type" line opens the leaf that the part-level keys that follow it fill. ParseMime
 * is the one-message case, and the other two functions prepare message text for comparison.
 */
#include "support/MimeCheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

// Reads two hex digits per byte, so "4142" gives the bytes 0x41 0x42. A trailing odd digit is
// dropped, and stoi throws on a pair that is not hex.
std::string FromHex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Values that are not hex (an "ERR" marker) pass as they are.
std::string Decode(const std::string& value)
{
    // rfind at position 0 is a prefix test.
    if (value.rfind("ERR", 0) == 0) return value;
    return FromHex(value);
}

}  // namespace

std::string WithBoundaryStandIn(const std::string& message)
{
    static const std::regex boundary("=_NextPart_[0-9a-z]{23}");
    return std::regex_replace(message, boundary, "=_NextPart_" + std::string(23, 'x'));
}

std::string UndoDotStuffing(const std::string& data)
{
    std::string out;
    out.reserve(data.size());
    // The data's first character counts as a line start, as does every character after an LF.
    bool lineStart = true;
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Only the first dot of a line goes, so "a\r\n..b" becomes "a\r\n.b". A dot anywhere else
        // is kept.
        if (lineStart && data[i] == '.') {
            lineStart = false;
            continue;
        }
        out += data[i];
        lineStart = data[i] == '\n';
    }
    return out;
}

MimeView ParseMime(const std::string& message)
{
    // ParseMimeAll returns one view per input, even on failure, so index 0 always exists here.
    return ParseMimeAll({message}).at(0);
}

std::vector<MimeView> ParseMimeAll(const std::vector<std::string>& messages)
{
    std::vector<MimeView> views(messages.size());
    std::vector<std::string> paths;
    std::string error;
    for (const std::string& message : messages) {
        // mkstemp rewrites the template in place, so each message needs a fresh copy.
        char path[] = "/tmp/lw-mime-XXXXXX";
        const int fd = mkstemp(path);
        // Stops at the first failure. The files made so far are still removed below, and every
        // view carries the error.
        if (fd < 0) {
            error = "mkstemp failed";
            break;
        }
        close(fd);
        paths.push_back(path);
        // The stream goes out of scope at the end of the iteration, so the file is flushed and
        // closed before the parser reads it.
        std::ofstream file(path, std::ios::binary);
        file.write(message.data(), static_cast<std::streamsize>(message.size()));
    }
    std::string output;
    if (error.empty()) {
        std::string command = std::string(LW_PYTHON) + " " + LW_SOURCE_DIR + "/tests/support/mime_check.py";
        for (const std::string& path : paths) command += " " + path;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe) {
            char buffer[4096];
            std::size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
            // A nonzero exit discards the whole report and puts the parser's output in the error
            // text instead.
            if (pclose(pipe) != 0) error = "parser failed: " + output;
        } else {
            error = "popen failed";
        }
    }
    // Removed on every path, including the error paths.
    for (const std::string& path : paths) std::remove(path.c_str());
    if (!error.empty()) {
        for (MimeView& view : views) view.Error = error;
        return views;
    }

    MimeView* view = nullptr;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = line.find('=');
        // A line without '=' is skipped.
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "message") {
            // Index N selects views[N], and at() throws if the parser names a message that does
            // not exist. Keys before the first "message" line are ignored.
            view = &views.at(static_cast<std::size_t>(std::stoul(value)));
            continue;
        }
        if (!view) continue;
        if (key == "defect")
            view->Defects.push_back(value);
        else if (key == "header")
            view->HeaderNames.push_back(FromHex(value));
        else if (key == "subject")
            view->Subject = Decode(value);
        else if (key == "subject8")
            view->SubjectUtf8 = Decode(value);
        else if (key == "from")
            view->FromNames.push_back(Decode(value));
        else if (key == "from8")
            view->FromNamesUtf8.push_back(Decode(value));
        else if (key == "to")
            view->ToNames.push_back(Decode(value));
        else if (key == "to8")
            view->ToNamesUtf8.push_back(Decode(value));
        else if (key == "fromew")
            view->FromNamesRfc2047.push_back(Decode(value));
        else if (key == "toew")
            view->ToNamesRfc2047.push_back(Decode(value));
        else if (key == "type")
            view->Leaves.push_back(MimeLeaf{value, "", "", "", "", ""});
        else if (!view->Leaves.empty()) {
            // Part keys apply to the last leaf opened by "type". Such keys are dropped while the
            // message has no leaf yet.
            MimeLeaf& leaf = view->Leaves.back();
            if (key == "charset") leaf.Charset = value;
            else if (key == "payload") leaf.Payload = FromHex(value);
            else if (key == "text") leaf.Text = Decode(value);
            else if (key == "text8") leaf.TextUtf8 = Decode(value);
            else if (key == "filename") leaf.FileName = Decode(value);
            else if (key == "filename8") leaf.FileNameUtf8 = Decode(value);
        }
    }
    return views;
}
