#pragma once
// The message being written - subject and body - kept between sessions in
// Szkic.txt beside the settings, so that closing the program (or a crash
// after the last automatic save) loses nothing. The file is UTF-8 text: the
// subject on the first line, the body from the second line on, lines ending
// in LF. It is replaced in one step, never left half written.

#include <QString>
#include <filesystem>
#include <optional>

struct TSzkic {
    QString Temat;
    QString Tresc;   // lines separated by "\n"
};

inline constexpr const char* NazwaPlikuSzkicu = "Szkic.txt";

// The draft, or nothing when there is none (or it cannot be read).
std::optional<TSzkic> WczytajSzkic(const std::filesystem::path& katalog);
// Raises std::runtime_error ("Unable to write to <path>") when it cannot be
// written; the old draft then stays as it was.
void ZapiszSzkic(const std::filesystem::path& katalog, const TSzkic& szkic);
