#pragma once
// A fixed time zone for as long as the guard lives, so that Date headers and
// offsets come out the same on every machine.
//
//   ZoneGuard zone{Zone(TTimeZoneInfo::Period::Standard, -60)};   // +0100

#include "coders/IdGlobal.h"

inline TTimeZoneInfo Zone(TTimeZoneInfo::Period period, int bias, int standard = 0, int daylight = 0)
{
    TTimeZoneInfo info;
    info.period = period;
    info.Bias = bias;
    info.StandardBias = standard;
    info.DaylightBias = daylight;
    return info;
}

struct ZoneGuard {
    explicit ZoneGuard(TTimeZoneInfo info)
    {
        SetTimeZoneSource([info](TTimeZoneInfo& out) {
            out = info;
            return true;
        });
    }
    ~ZoneGuard() { SetTimeZoneSource({}); }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;
};
