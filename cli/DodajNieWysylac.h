#pragma once
// listowiec-cli --add-do-not-send FILE: the addresses of a file brought to
// the do-not-send list, each with the file's name as its source and the
// moment as its date, and a line that says how it went.

#include <filesystem>
#include <string>

// The exit status: 0 every line of the file was read (added or there
// already), 1 some line held no address (named on standard output) or the
// list could not be written, 2 a file could not be read.
int DodajNieWysylac(const std::string& plik, const std::filesystem::path& lista);
