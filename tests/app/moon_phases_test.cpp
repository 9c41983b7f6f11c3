#include "app/moon_phases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ombrel::app {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Sin(double degrees) {
  return std::sin(degrees * kPi / 180);
}

double Normalised(double degrees) {
  degrees = std::fmod(degrees, 360.0);
  return degrees < 0 ? degrees + 360 : degrees;
}

// An independent check of the phase instants: the Moon's elongation from the
// Sun at the instant, from the geometric longitudes of Sun (Meeus ch. 25, low
// accuracy) and Moon (the 24 largest longitude terms of Meeus table 47.A,
// good to a few hundredths of a degree). Both in TD, so Delta T plays no part.
double Elongation(double jde) {
  const double t = (jde - 2451545.0) / 36525;
  const double sunMean = 357.52911 + 35999.05029 * t;
  const double sun = 280.46646 + 36000.76983 * t + (1.914602 - 0.004817 * t) * Sin(sunMean) +
                     0.019993 * Sin(2 * sunMean) + 0.000289 * Sin(3 * sunMean);

  const double lp = 218.3164477 + 481267.88123421 * t;
  const double d = 297.8501921 + 445267.1114034 * t;
  const double m = 357.5291092 + 35999.0502909 * t;
  const double mp = 134.9633964 + 477198.8675055 * t;
  const double f = 93.2720950 + 483202.0175233 * t;
  const double e = 1 - 0.002516 * t;
  const double terms =
      6288774 * Sin(mp) + 1274027 * Sin(2 * d - mp) + 658314 * Sin(2 * d) + 213618 * Sin(2 * mp) -
      185116 * e * Sin(m) - 114332 * Sin(2 * f) + 58793 * Sin(2 * d - 2 * mp) +
      57066 * e * Sin(2 * d - m - mp) + 53322 * Sin(2 * d + mp) + 45758 * e * Sin(2 * d - m) -
      40923 * e * Sin(m - mp) - 34720 * Sin(d) - 30383 * e * Sin(m + mp) + 15327 * Sin(2 * d - 2 * f) -
      12528 * Sin(mp + 2 * f) + 10980 * Sin(mp - 2 * f) + 10675 * Sin(4 * d - mp) + 10034 * Sin(3 * mp) +
      8548 * Sin(4 * d - 2 * mp) - 7888 * e * Sin(2 * d + m - mp) - 6766 * e * Sin(2 * d + m) -
      5163 * Sin(d - mp) + 4987 * e * Sin(d + m) + 4036 * e * Sin(2 * d - m + mp);
  const double moon = lp + terms / 1e6 + 3958e-6 * Sin(119.75 + 131.849 * t) + 1962e-6 * Sin(lp - f);
  return Normalised(moon - sun);
}

TEST(MoonPhasesTest, WorkedExampleOfTheNewMoonOfFebruary1977) {
  // Meeus, "Astronomical Algorithms", example 49.a: k = -283, JDE 2443192.65118,
  // that is 1977 February 18 at 3h37m42s TD.
  const double jde = MoonPhaseJde(-283, MoonPhase::kNew);
  EXPECT_NEAR(jde, 2443192.65118, 0.00001);
  const double seconds = (jde + 0.5 - std::floor(jde + 0.5)) * 86400;
  EXPECT_NEAR(seconds, 3 * 3600 + 37 * 60 + 42, 1.0);
}

TEST(MoonPhasesTest, EveryPhaseFrom1990To2040HasItsElongation) {
  const struct {
    MoonPhase phase;
    double elongation;
  } kPhases[] = {{MoonPhase::kNew, 0},
                 {MoonPhase::kFirstQuarter, 90},
                 {MoonPhase::kFull, 180},
                 {MoonPhase::kLastQuarter, 270}};
  for (long k = -124; k <= 495; ++k) {
    for (const auto& [phase, expected] : kPhases) {
      const double jde = MoonPhaseJde(k, phase);
      double difference = Elongation(jde) - expected;
      if (difference > 180) difference -= 360;
      if (difference < -180) difference += 360;
      // 0.1 degree is about 12 minutes of the Moon's motion from the Sun.
      ASSERT_NEAR(difference, 0, 0.1) << "lunation " << k << " phase " << static_cast<int>(phase);
    }
  }
}

TEST(MoonPhasesTest, LatestPhaseIsAtOrBeforeTheMomentAndTheNextIsAfterIt) {
  for (double jd = 2451000.25; jd < 2452000; jd += 3.7) {
    for (MoonPhase phase :
         {MoonPhase::kNew, MoonPhase::kFirstQuarter, MoonPhase::kFull, MoonPhase::kLastQuarter}) {
      const double latest = LatestMoonPhaseAtOrBefore(phase, jd);
      ASSERT_LE(latest, jd);
      ASSERT_GT(latest, jd - 29.9);
      ASSERT_EQ(LatestMoonPhaseAtOrBefore(phase, latest), latest) << "an instant is at or before itself";
    }
  }
}

TEST(MoonPhasesTest, AgeFractionRunsFromNewMoonThroughFullMoon) {
  const double newMoon = LatestMoonPhaseAtOrBefore(MoonPhase::kNew, 2460000.0);
  EXPECT_NEAR(MoonAgeFraction(newMoon), 0.0, 1e-9);
  const double full = LatestMoonPhaseAtOrBefore(MoonPhase::kFull, newMoon + 20);
  EXPECT_NEAR(MoonAgeFraction(full), 0.5, 0.03);
  EXPECT_GT(MoonAgeFraction(newMoon - 0.01), 0.99);
}

}  // namespace
}  // namespace ombrel::app
