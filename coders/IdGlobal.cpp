/*
 * Date, time-zone and string helpers. A TDateTime holds days since 30 December 1899 in its whole
 * part and the fraction of a day in the rest; EncodeDateTime and FormatMailDate convert through
 * day counts counted from 1970 with the civil-date routines. The local UTC offset comes from a
 * replaceable source guarded by a mutex, and the C library's localtime_r is used when no source is
 * set. The search helpers return 1-based positions, with 0 meaning not found, and CutHead relies
 * on that convention.
 */
#include "coders/IdGlobal.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

// Indexed from Sunday = 0 and January = 0, to match FormatMailDate.
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Captured when this file's globals are initialized; IsMainThread compares against it.
const std::thread::id kMainThread = std::this_thread::get_id();

std::mutex zoneSourceLock;
// Guarded by zoneSourceLock. When it tests false, LocalUtcOffset uses SystemZone instead.
TTimeZoneSource zoneSource;

bool SystemZone(TTimeZoneInfo& info)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // Fails when the clock cannot be read or the local time cannot be converted, which makes
    // LocalUtcOffset throw.
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return false;
    // tm_gmtoff already includes daylight saving: it is the whole offset in
    // force now, so the zone is reported as one without separate rules.
    info.period = TTimeZoneInfo::Period::Unknown;
    // tm_gmtoff is in seconds east of UTC, while Bias is in minutes west of UTC: UTC+2 gives 7200
    // seconds and a Bias of -120.
    info.Bias = static_cast<int32_t>(-local.tm_gmtoff / 60);
    info.StandardBias = 0;
    info.DaylightBias = 0;
    return true;
}

// Days from 1 January 1 to the given date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counts January and February as the end of the previous year, so that a leap day falls last
    // in the year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March: m=3 gives 0, and m=1 gives (153*10+2)/5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Result is 0 for 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and
    // 584388+135080-719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

// Inverse of DaysFromCivil; z counts days from 1970-01-01.
void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 belong to the year after the March-based year y.
    year = static_cast<int>(y + (month <= 2));
}

// 30 December 1899 counted from 1 January 1970.
constexpr int64_t kDelphiEpochFromUnix = -25569;

}  // namespace

// Gives days since 30 December 1899 plus the time as a day fraction; 1970-01-01 12:00 gives
// 25569.5. No component is range-checked.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond)
{
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month),
                                       static_cast<unsigned>(day)) - kDelphiEpochFromUnix;
    const double fraction =
        (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
    return static_cast<double>(days) + fraction;
}

TDateTime Now()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local {};
    localtime_r(&seconds, &local);
    // Reduced modulo 1000 from the epoch count; a negative remainder from a pre-1970 clock is
    // turned into 0 below.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        now.time_since_epoch()).count() % 1000;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec, static_cast<int>(ms < 0 ? 0 : ms));
}

void SetTimeZoneSource(TTimeZoneSource source)
{
    std::lock_guard<std::mutex> guard(zoneSourceLock);
    zoneSource = std::move(source);
}

// Returns the offset as a fraction of a day, positive east of UTC: a bias of -120 minutes gives
// 2/24.
TDateTime LocalUtcOffset()
{
    TTimeZoneInfo info;
    bool ok;
    {
        std::lock_guard<std::mutex> guard(zoneSourceLock);
        ok = zoneSource ? zoneSource(info) : SystemZone(info);
    }
    if (!ok)
        throw EIdFailedToRetreiveTimeZoneInfo();
    int32_t bias;
    switch (info.period) {
    case TTimeZoneInfo::Period::Unknown: bias = info.Bias; break;
    case TTimeZoneInfo::Period::Standard: bias = info.Bias + info.StandardBias; break;
    case TTimeZoneInfo::Period::Daylight: bias = info.Bias + info.DaylightBias; break;
    // A period value outside the three known ones is treated like a failed lookup.
    default: throw EIdFailedToRetreiveTimeZoneInfo();
    }
    const int32_t magnitude = bias < 0 ? -bias : bias;
    const double offset = (magnitude / 60) / 24.0 + (magnitude % 60) / 1440.0;
    return bias > 0 ? -offset : offset;
}

std::string FormatZoneOffset(TDateTime offset)
{
    // Rounds to whole minutes: 2/24 gives 120 and "+0200", and -5.5/24 gives 330 and "-0530". Zero
    // gives "+0000".
    const long totalMinutes = std::lround(std::fabs(offset) * 1440.0);
    char text[32];
    std::snprintf(text, sizeof text, "%c%02ld%02ld", offset < 0 ? '-' : '+', totalMinutes / 60,
                  totalMinutes % 60);
    return text;
}

std::string FormatMailDate(TDateTime value)
{
    // Whole milliseconds first, so 14:03:07.999 stays 14:03:07 despite the
    // binary fraction, then drop the milliseconds.
    const double days = std::floor(value);
    int64_t ms = std::llround((value - days) * 86400000.0);
    int64_t dayNumber = static_cast<int64_t>(days);
    // Rounding can reach a full day, for example at 23:59:59.9996, so the excess is carried into
    // the next date.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++dayNumber;
    }
    const int64_t secondsOfDay = ms / 1000;
    int year, month, day;
    CivilFromDays(dayNumber + kDelphiEpochFromUnix, year, month, day);
    // 30 December 1899 was a Saturday.
    const int weekday = static_cast<int>(((dayNumber % 7) + 7 + 6) % 7);
    char text[96];
    std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d %s", kDayNames[weekday], day,
                  kMonthNames[month - 1], year, static_cast<int>(secondsOfDay / 3600),
                  static_cast<int>(secondsOfDay / 60 % 60), static_cast<int>(secondsOfDay % 60),
                  FormatZoneOffset(LocalUtcOffset()).c_str());
    return text;
}

std::string CutHead(std::string& input, const std::string& delimiter, bool removeHead)
{
    const std::size_t p = FindSubstring(delimiter, input);
    // No match, or an empty delimiter or input, returns the whole input and empties it when
    // removeHead is set.
    if (p == 0) {
        std::string head = input;
        if (removeHead)
            input.clear();
        return head;
    }
    // p is 1-based: for "a:b" and ":", p=2, so the head is "a" and "b" remains.
    std::string head = input.substr(0, p - 1);
    if (removeHead)
        input.erase(0, p - 1 + delimiter.size());
    return head;
}

std::size_t FindSubstring(const std::string& needle, const std::string& haystack)
{
    // Either argument empty counts as not found.
    if (needle.empty() || haystack.empty())
        return 0;
    const std::size_t at = haystack.find(needle);
    return at == std::string::npos ? 0 : at + 1;
}

std::size_t FindInBuffer(const std::string& needle, const void* buffer, std::size_t length)
{
    if (needle.empty() || needle.size() > length || buffer == nullptr)
        return 0;
    const auto* bytes = static_cast<const char*>(buffer);
    const std::size_t last = length - needle.size();
    // "lo" in "hello" gives last=3, and the match at i=3 returns 4.
    for (std::size_t i = 0; i <= last; ++i) {
        if (bytes[i] == needle[0] &&
            std::memcmp(bytes + i + 1, needle.data() + 1, needle.size() - 1) == 0)
            return i + 1;
    }
    return 0;
}

namespace {
bool IsBlank(char c)
{
    // Every byte up to space counts as blank, including control bytes; bytes of 0x80 and above do
    // not.
    return static_cast<unsigned char>(c) <= ' ';
}
} // namespace

// The returned view points into text, so the caller's string must outlive it.
std::string_view TrimLeftBlanks(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    return text.substr(first);
}

std::string_view TrimRightBlanks(std::string_view text)
{
    std::size_t last = text.size();
    while (last > 0 && IsBlank(text[last - 1]))
        --last;
    return text.substr(0, last);
}

std::string_view TrimBlanks(std::string_view text)
{
    return TrimRightBlanks(TrimLeftBlanks(text));
}

bool IsMainThread()
{
    return std::this_thread::get_id() == kMainThread;
}

bool SameTextAscii(std::string_view a, std::string_view b)
{
    // Only A-Z is folded to lower case; every other byte must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}
