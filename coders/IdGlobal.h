#pragma once
// Small stateless helpers shared by the SMTP client and the message writer:
// the Date header text, cutting a string at a delimiter, trimming, substring
// searches, and the main-thread test.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "coders/IdException.h"

LW_DECLARE_EXCEPTION(EIdFailedToRetreiveTimeZoneInfo, EIdException,
                     "Failed attempting to retrieve time zone information.")

// A local date and time: days since 30 December 1899, the time of day as the
// fraction.
using TDateTime = double;

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond = 0);
// The current local date and time.
TDateTime Now();

// What the system says about its zone now. Biases are in minutes with
// UTC = local time + bias, the way mail headers have always been computed.
struct TTimeZoneInfo {
    enum class Period { Unknown, Standard, Daylight, Invalid };
    Period period = Period::Unknown;
    int32_t Bias = 0;
    int32_t StandardBias = 0;
    int32_t DaylightBias = 0;
};

// The zone source. By default it reads localtime_r()'s tm_gmtoff; tests put
// in the biases they want to check and reset it with an empty function.
// It returns false when the information cannot be read.
using TTimeZoneSource = std::function<bool(TTimeZoneInfo&)>;
void SetTimeZoneSource(TTimeZoneSource source);

// The offset in force now, as a fraction of a day, positive east of UTC.
TDateTime LocalUtcOffset();
// "+0100", "-0330": a blank-free sign, hours and minutes.
std::string FormatZoneOffset(TDateTime offset);
// "Tue, 5 Mar 2002 14:03:07 +0100", English names whatever the locale.
std::string FormatMailDate(TDateTime value);

// Returns the text before the first delimiter; with removeHead the input
// keeps only what follows the delimiter (or becomes empty when there is none).
std::string CutHead(std::string& input, const std::string& delimiter, bool removeHead = true);

// Every byte up to and including the space counts as a blank here: tabs, CRs
// and other control bytes that stray into replies and pasted text go with it.
std::string_view TrimLeftBlanks(std::string_view text);
std::string_view TrimRightBlanks(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

// 1-based position of the first occurrence of needle, 0 when there is none or
// either text is empty. Windows-1250 has no lead bytes, so a byte search is
// exact.
std::size_t FindSubstring(const std::string& needle, const std::string& haystack);

// 1-based position of needle within the first length bytes of buffer, 0 when
// there is none. Never reads past length bytes.
std::size_t FindInBuffer(const std::string& needle, const void* buffer, std::size_t length);

// True on the thread that started the program (the one that first loaded
// this library's statics).
bool IsMainThread();

// True when both texts have the same length and the same bytes, ASCII letters
// compared without regard to case. Every byte counts: a zero byte from a peer
// is compared like any other and never ends the comparison early.
bool SameTextAscii(std::string_view a, std::string_view b);
