#pragma once

namespace ombrel::app {

// The instants of the Moon's phases, after J. Meeus, "Astronomical
// Algorithms" (2nd ed.), chapter 49 "Phases of the Moon": the mean phase
// corrected by the periodic terms of the Sun and Moon and the fourteen
// planetary terms (accurate to well under a minute for current dates).
// Instants are Julian days; JDE is Dynamical Time (TD), JD is Universal Time.

enum class MoonPhase { kNew = 0, kFirstQuarter = 1, kFull = 2, kLastQuarter = 3 };

// The phase of lunation k (k = 0 is the new moon of 2000 January 6) in TD.
double MoonPhaseJde(long lunation, MoonPhase phase);

// TD - UT in seconds for a (fractional) Gregorian year, by the polynomial
// expressions of Espenak and Meeus (NASA, 2006); a rough parabola outside
// 1941-2150.
double DeltaTSeconds(double year);

// The instant in UT of the latest given phase at or before jdUt.
double LatestMoonPhaseAtOrBefore(MoonPhase phase, double jdUt);

// Days since the latest new moon at or before jdUt, divided by the length of
// that lunation: 0 new moon, 0.5 full moon, close to 1 just before the next.
double MoonAgeFraction(double jdUt);

// Julian day of a Unix time in milliseconds, and back.
double JulianDayOfUnixMs(double unixMs);
double UnixMsOfJulianDay(double julianDay);

}  // namespace ombrel::app
