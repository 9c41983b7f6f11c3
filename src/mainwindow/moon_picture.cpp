/*
 * Finds the Moon's main phases for a day and draws the Moon's look for it. PhaseMarkOf asks the
 * app's phase functions, in Julian days, for the last instant of each phase up to the day's end.
 * It keeps that phase if the instant falls on the same local day. TMoonPicture takes a day and its
 * Moon age at local noon through SetDate, and paintEvent turns that age into a lit shape over a
 * dark disc.
 */
#include "mainwindow/moon_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

#include "app/moon_phases.h"

namespace ombrel::mainwindow {
namespace {

constexpr int kSide = 32;

double JulianDayOfLocal(const QDateTime& local) {
  // Julian day of a local date-time, through its milliseconds since the Unix epoch.
  return app::JulianDayOfUnixMs(static_cast<double>(local.toMSecsSinceEpoch()));
}

app::DateValue LocalDayOfJulianDay(double julianDay) {
  // The instant is floored to whole milliseconds before it becomes a date-time, and its date is
  // read in local time.
  const QDateTime local =
      QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(app::UnixMsOfJulianDay(julianDay))));
  return app::DateValueOf(local.toLocalTime().date());
}

}  // namespace

PhaseMark PhaseMarkOf(app::DateValue day) {
  struct Entry {
    app::MoonPhase phase;
    const char16_t* mark;
    const char16_t* name;
  };
  static constexpr std::array<Entry, 4> kPhases{{
      {app::MoonPhase::kNew, u"NL", u"Nouvelle lune"},
      {app::MoonPhase::kFirstQuarter, u"PQ", u"Premier quartier"},
      {app::MoonPhase::kFull, u"PL", u"Pleine lune"},
      {app::MoonPhase::kLastQuarter, u"DQ", u"Dernier quartier"},
  }};
  const app::DateValue whole = app::WholeDay(day);
  // The end of the day is the local midnight that starts the next day, so a phase at any time of
  // this day is at or before it.
  const double endOfDay = JulianDayOfLocal(QDateTime(app::QDateOf(whole + 1), QTime(0, 0)));
  for (const Entry& entry : kPhases) {
    // The latest phase instant up to that midnight lands on this day only if the phase occurs on
    // it. Phases are tried in this order, and the first match is returned.
    if (LocalDayOfJulianDay(app::LatestMoonPhaseAtOrBefore(entry.phase, endOfDay)) == whole)
      return PhaseMark{QString::fromUtf16(entry.mark), QString::fromUtf16(entry.name)};
  }
  // Empty mark and name when no main phase falls on the day.
  return {};
}

TMoonPicture::TMoonPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MoonJour"));
  setFixedSize(kSide, kSide);
  setAttribute(Qt::WA_TranslucentBackground);
}

void TMoonPicture::SetDate(app::DateValue day) {
  m_date = app::WholeDay(day);
  // The age is taken at local noon, so one value stands for the whole day.
  m_age = app::MoonAgeFraction(JulianDayOfLocal(QDateTime(app::QDateOf(m_date), QTime(12, 0))));
  update();
}

// The lit part: the half disc on the lit side, with the terminator an
// ellipse of half width r |cos(2 pi age)|, added for a gibbous Moon and taken
// away for a crescent.
void TMoonPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF disc(1, 1, kSide - 2, kSide - 2);
  const QPointF centre = disc.center();
  const double r = disc.width() / 2;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3A, 0x3F, 0x4F));
  painter.drawEllipse(disc);

  const bool waxing = m_age < 0.5;
  const double terminator = r * std::fabs(std::cos(2 * M_PI * m_age));
  const bool gibbous = m_age > 0.25 && m_age < 0.75;
  QPainterPath half;
  half.moveTo(centre.x(), centre.y() - r);
  // Qt angles turn counter-clockwise, so from the top a sweep of -180 covers the right half
  // (waxing) and +180 the left half.
  half.arcTo(disc, 90, waxing ? -180 : 180);
  half.closeSubpath();
  QPainterPath ellipse;
  ellipse.addEllipse(centre, terminator, r);
  // E.g. at age 0.25, cos(pi/2) = 0, so the lit part is the half disc alone. At age 0.5 the
  // ellipse fills the disc and the union is the full Moon. At age 0 the half minus the full
  // ellipse leaves nothing lit.
  const QPainterPath lit = gibbous ? half.united(ellipse) : half.subtracted(ellipse);

  // The light's centre is shifted up and left by a third of the radius.
  QRadialGradient light(centre - QPointF(r / 3, r / 3), r * 1.4);
  light.setColorAt(0, QColor(0xFF, 0xFB, 0xE8));
  light.setColorAt(1, QColor(0xD8, 0xD0, 0xA8));
  painter.setBrush(light);
  painter.drawPath(lit);
  // Clipped to the lit part, so the seas never darken the unlit side.
  painter.setClipPath(lit);
  painter.setBrush(QColor(0, 0, 0, 40));  // a few seas
  // Each entry is an offset from the centre and a diameter.
  for (const auto& [x, y, side] :
       std::array<std::array<double, 3>, 3>{{{-4, -5, 7}, {3, -2, 6}, {-1, 5, 5}}}) {
    painter.drawEllipse(QPointF(centre.x() + x, centre.y() + y), side / 2, side / 2);
  }
}

}  // namespace ombrel::mainwindow
