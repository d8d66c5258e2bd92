#pragma once
// Where the program's own files lie. Installed for everyone (the Debian
// package, or `cmake --install` to any prefix) the programs are in
// <prefix>/bin and their files (Pomoc.html, Koniec.wav) in
// <prefix>/share/listowiec; a portable copy and the build tree keep them
// beside the program.

#include <filesystem>

// True for a program in <prefix>/bin with <prefix>/share/listowiec beside
// it: shared by every user of the machine, so its directory is never the
// home of one user's settings, even for root, who may write there.
bool ProgramWspolny(const std::filesystem::path& katalogProgramu);

// The directory of Pomoc.html and the installed Koniec.wav.
std::filesystem::path KatalogDanych(const std::filesystem::path& katalogProgramu);

// The directory of the Koniec.wav played after a run: the settings
// directory when the user put a Koniec.wav there, else katalogDanych.
std::filesystem::path KatalogDzwieku(const std::filesystem::path& katalogUstawien,
                                     const std::filesystem::path& katalogDanych);
