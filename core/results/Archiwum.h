#pragma once
// Archiwum.txt: every mailing's entry, appended at the end of a run that
// reached its last line.

#include <filesystem>
#include <string>

// Appends the entry (subject, date and time as the front end words them,
// the body as typed) to katalog/Archiwum.txt; false when it cannot.
bool DopiszDoArchiwum(const std::filesystem::path& katalog, const std::string& temat, const std::string& data,
                      const std::string& czas, const std::string& tresc);
