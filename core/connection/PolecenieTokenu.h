#pragma once
// The access token for XOAUTH2 / OAUTHBEARER comes from a command of the
// user's choice (a helper that refreshes and prints it, the way command-line
// mail clients take tokens). The command is split into words here and run
// without a shell, so nothing in it is ever interpreted; it gets a time
// limit, and what it prints on its error stream explains a failure.

#include <string>
#include <vector>

struct TWynikPolecenia {
    bool Udane = false;
    std::string Token;   // the first line of standard output, blanks trimmed
    std::string Blad;    // why it failed (Polish words, UTF-8)
};

// Words separated by blanks; "..." and '...' keep blanks inside a word, a
// backslash outside single quotes takes the next character as it is.
std::vector<std::string> PodzielPolecenie(const std::string& polecenie);

// Runs the command with limitMs to finish (then it is killed).
TWynikPolecenia UruchomPolecenieTokenu(const std::string& polecenie, int limitMs);
