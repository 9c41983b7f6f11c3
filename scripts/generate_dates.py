#!/usr/bin/env python3
"""Writes data/DATES.TXT: one line per day from 2003 to 2035 with its marks and title.

Sources are the French calendars of Debian's `calendar` package:
  - calendar.fetes: the first names to celebrate on each day of the year;
  - calendar.jferies: the public holidays, fixed or counted from Easter.
A public holiday is marked F and titled with its name; every other day is
titled with its names, separated by ", ". No day is marked as a vacation.
The file is written in Windows-1252 with CR LF line ends.
"""
import datetime
import re
import sys
from pathlib import Path

SOURCE = Path("/usr/share/calendar/fr_FR")
FIRST_YEAR, LAST_YEAR = 2003, 2035

NAME_PATTERNS = [
    re.compile(r"^Aujourd'hui, c'est la St\(e\) (.+?)\.$"),
    re.compile(r"^N'oubliez pas les (.+?) !$"),
    re.compile(r"^Bonne fête aux (.+?) !$"),
    re.compile(r"^C'est la St (.+?) !$"),
]


def day_lines(path):
    """(key, text) pairs of a calendar file, key being 'MM/DD' or 'Easter+N'."""
    for raw in path.read_text(encoding="utf-8").splitlines():
        line = raw.strip()
        if not line or line.startswith(("/*", "*", "#", "LANG=")):
            continue
        key, _, text = line.partition("\t")
        yield key.strip(), text.strip()


def names_by_day():
    names = {}
    for key, text in day_lines(SOURCE / "calendar.fetes"):
        for pattern in NAME_PATTERNS:
            match = pattern.match(text)
            if match:
                names.setdefault(key, []).append(match.group(1))
                break
    return names


def public_holidays():
    """Keys and names of the public holidays: the file's part before the
    comment that says the following dates are not holidays."""
    text = (SOURCE / "calendar.jferies").read_text(encoding="utf-8")
    public_part = text.split("ne sont malheureusement pas fériées")[0]
    holidays = []
    for raw in public_part.splitlines():
        line = raw.strip()
        if not line or line.startswith(("/*", "*", "#", "LANG=")):
            continue
        key, _, name = line.partition("\t")
        holidays.append((key.strip(), name.strip()))
    return holidays


def easter(year):
    """Gregorian Easter Sunday (anonymous algorithm, Meeus/Jones/Butcher)."""
    a, b, c = year % 19, year // 100, year % 100
    d, e = b // 4, b % 4
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = c // 4, c % 4
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month = (h + l - 7 * m + 114) // 31
    day = (h + l - 7 * m + 114) % 31 + 1
    return datetime.date(year, month, day)


def holiday_dates(year, holidays):
    dates = {}
    for key, name in holidays:
        if key.startswith("Easter"):
            offset = int(key[len("Easter"):] or 0)
            dates[easter(year) + datetime.timedelta(days=offset)] = name
        else:
            month, day = (int(part) for part in key.split("/"))
            dates[datetime.date(year, month, day)] = name
    return dates


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "DATES.TXT"
    names = names_by_day()
    holidays = public_holidays()
    lines = ["Date;Type;Titre"]
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        feasts = holiday_dates(year, holidays)
        day = datetime.date(year, 1, 1)
        while day.year == year:
            if day in feasts:
                lines.append(f"{day.isoformat()};F;{feasts[day]}")
            else:
                title = ", ".join(names.get(day.strftime("%m/%d"), []))
                lines.append(f"{day.isoformat()};;{title}")
            day += datetime.timedelta(days=1)
    out.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    print(f"{out}: {len(lines) - 1} days, {FIRST_YEAR}-{LAST_YEAR}")


if __name__ == "__main__":
    main()
