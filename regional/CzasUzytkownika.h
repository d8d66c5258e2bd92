#pragma once
// "Now" in the user's long date and long time formats (the time with hours,
// minutes and seconds, without the time zone), UTF-8. Both front ends take
// them from here, so that an archive entry and a time-stamped status line
// read the same from the window and from listowiec-cli. The formats are
// Qt's locale data for the locale the environment names (LC_ALL, LC_TIME,
// LANG); kept apart from core/, which stands on no Qt.

#include <string>

std::string DataDlugaUzytkownika();
std::string CzasDlugiUzytkownika();
