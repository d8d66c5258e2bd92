#pragma once
// Windows-1250 bytes as UTF-8: the settings and text files of earlier
// years become the program's text. The five bytes the code page leaves
// unassigned become U+FFFD, so the output is always valid UTF-8.

#include <string>

std::string W1250NaUtf8(const std::string& w1250);
