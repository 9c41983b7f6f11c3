/*
 * Computes the instants of the moon's phases as Julian days and, from them, the moon's age.
 * MoonPhaseJde adds, to a mean phase time for lunation number k, the periodic terms of that phase
 * and the planetary terms shared by all phases. PhaseJdUt then takes off DeltaTSeconds.
 * LatestMoonPhaseAtOrBefore searches lunation numbers around an estimate using those corrected
 * times, and MoonAgeFraction uses it twice to bracket a moment between two new moons. The last two
 * functions convert between Julian days and Unix milliseconds.
 */
#include "app/moon_phases.h"

#include <array>
#include <cmath>

#include "app/date_helpers.h"

namespace ombrel::app {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSynodicMonth = 29.530588861;
// Mean time of lunation 0. In MoonPhaseJde, k counts lunations from it, and quarter fractions of k
// pick the other phases.
constexpr double kJdeOfLunationZero = 2451550.09766;
// Julian day at Unix time zero, so JulianDayOfUnixMs(0) is 2440587.5.
constexpr double kUnixEpochJd = 2440587.5;

double Radians(double degrees) {
  // fmod shrinks angles of thousands of degrees to under 360 in magnitude before conversion, which
  // keeps sin accurate. Negative angles stay negative, which sin handles.
  return std::fmod(degrees, 360.0) * kPi / 180.0;
}

// Arguments of the periodic terms at lunation k (Meeus 49.4 to 49.7).
struct Arguments {
  double e, m, mp, f, omega;
};

Arguments ArgumentsAt(double k, double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  Arguments a{};
  // e multiplies every correction term that contains m, once per multiple of m (e*e for 2m). The
  // four angles come back in radians.
  a.e = 1 - 0.002516 * t - 0.0000074 * t2;
  a.m = Radians(2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3);
  a.mp = Radians(201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4);
  a.f = Radians(160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4);
  a.omega = Radians(124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3);
  return a;
}

// Periodic terms of the new moon (full: true for the full moon's set).
double NewOrFullCorrection(const Arguments& a, bool full) {
  const double e = a.e, m = a.m, mp = a.mp, f = a.f;
  // Only the first seven coefficients differ between the two phases. Each pair holds the new-moon
  // value at index 0 and the full-moon value at index 1; the remaining terms are shared.
  const std::array<double, 2> c1{-0.40720, -0.40614}, c2{0.17241, 0.17302}, c3{0.01608, 0.01614},
      c4{0.01039, 0.01043}, c5{0.00739, 0.00734}, c6{-0.00514, -0.00515}, c7{0.00208, 0.00209};
  const int i = full ? 1 : 0;
  return c1[i] * std::sin(mp) + c2[i] * e * std::sin(m) + c3[i] * std::sin(2 * mp) + c4[i] * std::sin(2 * f) +
         c5[i] * e * std::sin(mp - m) + c6[i] * e * std::sin(mp + m) + c7[i] * e * e * std::sin(2 * m) -
         0.00111 * std::sin(mp - 2 * f) - 0.00057 * std::sin(mp + 2 * f) +
         0.00056 * e * std::sin(2 * mp + m) - 0.00042 * std::sin(3 * mp) + 0.00042 * e * std::sin(m + 2 * f) +
         0.00038 * e * std::sin(m - 2 * f) - 0.00024 * e * std::sin(2 * mp - m) -
         0.00017 * std::sin(a.omega) - 0.00007 * std::sin(mp + 2 * m) + 0.00004 * std::sin(2 * mp - 2 * f) +
         0.00004 * std::sin(3 * m) + 0.00003 * std::sin(mp + m - 2 * f) + 0.00003 * std::sin(2 * mp + 2 * f) -
         0.00003 * std::sin(mp + m + 2 * f) + 0.00003 * std::sin(mp - m + 2 * f) -
         0.00002 * std::sin(mp - m - 2 * f) - 0.00002 * std::sin(3 * mp + m) + 0.00002 * std::sin(4 * mp);
}

// Periodic terms of the quarters, with W added for the first quarter and
// subtracted for the last.
double QuarterCorrection(const Arguments& a, bool first) {
  const double e = a.e, m = a.m, mp = a.mp, f = a.f;
  const double terms =
      -0.62801 * std::sin(mp) + 0.17172 * e * std::sin(m) - 0.01183 * e * std::sin(mp + m) +
      0.00862 * std::sin(2 * mp) + 0.00804 * std::sin(2 * f) + 0.00454 * e * std::sin(mp - m) +
      0.00204 * e * e * std::sin(2 * m) - 0.00180 * std::sin(mp - 2 * f) - 0.00070 * std::sin(mp + 2 * f) -
      0.00040 * std::sin(3 * mp) - 0.00034 * e * std::sin(2 * mp - m) + 0.00032 * e * std::sin(m + 2 * f) +
      0.00032 * e * std::sin(m - 2 * f) - 0.00028 * e * e * std::sin(mp + 2 * m) +
      0.00027 * e * std::sin(2 * mp + m) - 0.00017 * std::sin(a.omega) - 0.00005 * std::sin(mp - m - 2 * f) +
      0.00004 * std::sin(2 * mp + 2 * f) - 0.00004 * std::sin(mp + m + 2 * f) +
      0.00004 * std::sin(mp - 2 * m) + 0.00003 * std::sin(mp + m - 2 * f) + 0.00003 * std::sin(3 * m) +
      0.00002 * std::sin(2 * mp - 2 * f) + 0.00002 * std::sin(mp - m + 2 * f) -
      0.00002 * std::sin(3 * mp + m);
  // w is added only for the quarters. A first and a last quarter with the same arguments differ by
  // exactly 2w.
  const double w = 0.00306 - 0.00038 * e * std::cos(m) + 0.00026 * std::cos(mp) - 0.00002 * std::cos(mp - m) +
                   0.00002 * std::cos(mp + m) + 0.00002 * std::cos(2 * f);
  return terms + (first ? w : -w);
}

// The fourteen planetary terms, common to every phase.
double PlanetaryCorrection(double k, double t) {
  // Each row holds a base angle and degrees per lunation, both in degrees, and an amplitude in
  // days.
  static constexpr std::array<std::array<double, 3>, 14> kTerms{{
      {299.77, 0.107408, 0.000325},
      {251.88, 0.016321, 0.000165},
      {251.83, 26.651886, 0.000164},
      {349.42, 36.412478, 0.000126},
      {84.66, 18.206239, 0.000110},
      {141.74, 53.303771, 0.000062},
      {207.14, 2.453732, 0.000060},
      {154.84, 7.306860, 0.000056},
      {34.52, 27.261239, 0.000047},
      {207.19, 0.121824, 0.000042},
      {291.34, 1.844379, 0.000040},
      {161.72, 24.198154, 0.000037},
      {239.56, 25.513099, 0.000035},
      {331.55, 3.592518, 0.000023},
  }};
  double sum = 0;
  for (size_t i = 0; i < kTerms.size(); ++i) {
    double argument = kTerms[i][0] + kTerms[i][1] * k;
    // Only the first term has an extra t-squared part.
    if (i == 0) argument -= 0.009173 * t * t;
    sum += kTerms[i][2] * std::sin(Radians(argument));
  }
  return sum;
}

double PhaseJdUt(long lunation, MoonPhase phase) {
  const double jde = MoonPhaseJde(lunation, phase);
  // A decimal year estimated with 365.25-day years is precise enough to choose and evaluate the
  // DeltaTSeconds piece.
  const double year = 2000.0 + (jde - 2451544.5) / 365.25;
  // Seconds are divided by 86400 to become a fraction of a day.
  return jde - DeltaTSeconds(year) / 86400.0;
}

}  // namespace

double MoonPhaseJde(long lunation, MoonPhase phase) {
  // k adds a quarter for each step of the phase's underlying value. Lunation 10 with a phase whose
  // value is 2 gives k = 10.5, and t = 10.5 / 1236.85.
  const double k = static_cast<double>(lunation) + static_cast<int>(phase) * 0.25;
  const double t = k / 1236.85;
  const double t2 = t * t;
  // The mean time grows by one synodic month per unit of k, plus small polynomial terms in t.
  const double mean = kJdeOfLunationZero + kSynodicMonth * k + 0.00015437 * t2 - 0.000000150 * t2 * t +
                      0.00000000073 * t2 * t2;
  const Arguments a = ArgumentsAt(k, t);
  double correction = 0;
  // A phase value outside the four cases leaves the correction at 0.
  switch (phase) {
    case MoonPhase::kNew:
      correction = NewOrFullCorrection(a, false);
      break;
    case MoonPhase::kFull:
      correction = NewOrFullCorrection(a, true);
      break;
    case MoonPhase::kFirstQuarter:
      correction = QuarterCorrection(a, true);
      break;
    case MoonPhase::kLastQuarter:
      correction = QuarterCorrection(a, false);
      break;
  }
  return mean + correction + PlanetaryCorrection(k, t);
}

double DeltaTSeconds(double year) {
  // Each range uses its own polynomial. Year 2010 falls in the 2005..2050 piece: t = 10, giving
  // 62.92 + 3.2217 + 0.5589 = 66.70 seconds.
  if (year >= 1941 && year < 1961) {
    const double t = year - 1950;
    return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
  }
  if (year >= 1961 && year < 1986) {
    const double t = year - 1975;
    return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
  }
  if (year >= 1986 && year < 2005) {
    const double t = year - 2000;
    return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * std::pow(t, 3) + 0.000651814 * std::pow(t, 4) +
           0.00002373599 * std::pow(t, 5);
  }
  if (year >= 2005 && year < 2050) {
    const double t = year - 2000;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
  }
  // Years before 1941 and from 2050 use one parabola centred on 1820. The linear term between 2050
  // and 2150 reaches 0 at 2150, so the pieces meet there. Year 2100: u = 2.8, giving -20 + 250.88
  // - 28.14 = 202.74 seconds.
  const double u = (year - 1820) / 100;
  if (year >= 2050 && year < 2150) return -20 + 32 * u * u - 0.5628 * (2150 - year);
  return -20 + 32 * u * u;
}

double LatestMoonPhaseAtOrBefore(MoonPhase phase, double jdUt) {
  const double offset = static_cast<int>(phase) * 0.25;
  // The floor of mean lunations since lunation 0, less the phase offset, is only a guess because
  // true phases drift from the mean. The two loops move it to the largest k whose corrected time
  // is at or before jdUt, so an exact match is returned.
  long k = static_cast<long>(std::floor((jdUt - kJdeOfLunationZero) / kSynodicMonth - offset));
  while (PhaseJdUt(k, phase) > jdUt) --k;
  while (PhaseJdUt(k + 1, phase) <= jdUt) ++k;
  return PhaseJdUt(k, phase);
}

double MoonAgeFraction(double jdUt) {
  const double last = LatestMoonPhaseAtOrBefore(MoonPhase::kNew, jdUt);
  // Searching from one mean month plus 2 days after the last new moon reaches past the next new
  // moon but stays short of the one after it, so next is the following new moon.
  const double next = LatestMoonPhaseAtOrBefore(MoonPhase::kNew, last + kSynodicMonth + 2);
  // The fallback keeps the divisor positive if the search returns the same new moon.
  const double length = next > last ? next - last : kSynodicMonth;
  // 0 at a new moon and just under 1 before the next one. 7.38 days into a 29.53-day month gives
  // about 0.25.
  return (jdUt - last) / length;
}

double JulianDayOfUnixMs(double unixMs) {
  // Days since the Unix epoch are added to the epoch's Julian day; UnixMsOfJulianDay below undoes
  // this.
  return kUnixEpochJd + unixMs / kMsPerDay;
}

double UnixMsOfJulianDay(double julianDay) {
  return (julianDay - kUnixEpochJd) * kMsPerDay;
}

}  // namespace ombrel::app
