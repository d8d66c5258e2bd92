// Text lines: the recipients file, the INI file and the message body are cut
// into lines by PodzielNaLinie, and a body or signature file becomes an
// editor's text through TekstZPliku. Whatever the bytes (lone CR, lone LF,
// LF CR, zero bytes), no line holds a line break, nothing but the breaks is
// lost, and the editor's text has only CR LF breaks.
//
// Input: [flags] then the file's bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "core/files/Linie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const bool zeroEnds = in.Byte() & 1;
    const std::string bytes = in.Rest();

    // Lines: the text up to a zero byte (when that ends it) is its lines
    // joined by breaks, with one break more at the end if it ends in one.
    std::string text = bytes;
    if (zeroEnds && text.find('\0') != std::string::npos)
        text.resize(text.find('\0'));
    const std::vector<std::string> lines = PodzielNaLinie(bytes, zeroEnds);
    std::string joined;
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            joined += '\n';
            ++breaks;
        } else {
            joined += text[i];
        }
    }
    const bool endsInBreak = !text.empty() && (text.back() == '\r' || text.back() == '\n');
    LW_FUZZ_CHECK(lines.size() == breaks + (text.empty() || endsInBreak ? 0 : 1));
    std::string again;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LW_FUZZ_CHECK(lines[i].find_first_of("\r\n") == std::string::npos);
        if (zeroEnds)
            LW_FUZZ_CHECK(lines[i].find('\0') == std::string::npos);
        again += lines[i];
        if (i + 1 < lines.size() || endsInBreak)
            again += '\n';
    }
    LW_FUZZ_CHECK(again == joined);

    // Editor's text: ends at the first zero byte; only CR LF breaks; the
    // other bytes unchanged and in order; CR LF and LF CR are one break each.
    const std::string editor = TekstZPliku(bytes);
    std::string cut = bytes.substr(0, bytes.find('\0'));
    LW_FUZZ_CHECK(editor.find('\0') == std::string::npos);
    std::size_t editorBreaks = 0;
    std::string plainEditor;
    for (std::size_t i = 0; i < editor.size(); ++i) {
        if (editor[i] == '\r') {
            LW_FUZZ_CHECK(i + 1 < editor.size() && editor[i + 1] == '\n');
            ++editorBreaks;
            ++i;
        } else {
            LW_FUZZ_CHECK(editor[i] != '\n');
            plainEditor += editor[i];
        }
    }
    std::string plainCut;
    std::size_t cutBreaks = 0;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        if (cut[i] == '\r' || cut[i] == '\n') {
            if (i + 1 < cut.size() && (cut[i + 1] == '\r' || cut[i + 1] == '\n') && cut[i + 1] != cut[i])
                ++i;
            ++cutBreaks;
        } else {
            plainCut += cut[i];
        }
    }
    LW_FUZZ_CHECK(plainEditor == plainCut);
    LW_FUZZ_CHECK(editorBreaks == cutBreaks);
    return 0;
}
