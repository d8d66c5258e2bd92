#pragma once
// Whole-file reads and crash-safe whole-file writes.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

// The file's bytes, or nothing when it cannot be opened or read or is not a
// regular file. No size limit: for the program's own files (the archive);
// files a user names are read through CzytajZwyklyPlik (PlikTekstowy.h).
std::optional<std::string> WczytajPlik(const std::filesystem::path& sciezka);
// Everything the descriptor gives up to its end (a file, a pipe, standard
// input), or nothing on a read error. The descriptor stays open.
std::optional<std::string> CzytajDoKonca(int fd);

// Replaces the file by the given bytes in one step: a temporary file beside
// it is written, flushed to disk and renamed over the old one, so a crash or
// a full disk leaves either the old or the new content, never a mixture.
// The new file gets the mode tryb. Returns false (the old file untouched)
// when any step fails.
// Writes every byte (again after a signal cuts a write short); false on
// an error.
bool ZapiszWszystko(int fd, const std::string& bajty);

bool ZapiszPlikAtomowo(const std::filesystem::path& sciezka, const std::string& bajty, mode_t tryb);

// A path kept as the program's text (UTF-8), as the system should open it:
// the bytes as they are, or their Windows-1250 form when only a file of
// that name exists.
std::filesystem::path SciezkaPliku(const std::string& tekst);
