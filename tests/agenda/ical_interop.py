#!/usr/bin/python3
"""A second, independent iCalendar library (Python's icalendar) on our files.

read FILE   parses a file the agenda exported, fails on any error it notes,
            and prints one line per event: UID, start (UTC, or the date of an
            all-day event), summary, categories, colour, alarm trigger, done mark.
write FILE  writes a calendar the way another program does, for the agenda
            to import.
"""
import datetime
import sys

import icalendar
import pytz


def read(path):
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    for component in calendar.walk():
        if component.errors:
            sys.exit("%s: %s" % (component.name, component.errors))
    zones = [z["TZID"] for z in calendar.walk("VTIMEZONE")]
    print("zones", ",".join(str(z) for z in zones))
    for event in calendar.walk("VEVENT"):
        start = event.decoded("DTSTART")
        if isinstance(start, datetime.datetime):
            if start.tzinfo is None:
                sys.exit("floating start in a zoned file: %s" % event["UID"])
            start = start.astimezone(pytz.utc).strftime("%Y-%m-%dT%H:%MZ")
        else:
            start = start.isoformat()
        end = event.decoded("DTEND")
        categories = event.get("CATEGORIES")
        categories = ",".join(str(c) for c in categories.cats) if categories else ""
        alarms = [str(a.decoded("TRIGGER")) for a in event.walk("VALARM")]
        print("|".join([str(event["UID"]), start, str(event["SUMMARY"]).replace("\n", "\\n"), categories,
                        str(event.get("COLOR", "")), ";".join(alarms), str(event.get("X-OMBREL-TERMINE", "")),
                        str(event.get("RELATED-TO", "")), "end>start" if end > event.decoded("DTSTART") else "end<=start"]))


def write(path):
    paris = pytz.timezone("Europe/Paris")
    calendar = icalendar.Calendar()
    calendar.add("prodid", "-//Essai Python icalendar//FR")
    calendar.add("version", "2.0")
    weekly = icalendar.Event()
    weekly.add("uid", "chorale@python.example")
    weekly.add("dtstamp", datetime.datetime(2024, 1, 1, tzinfo=pytz.utc))
    weekly.add("dtstart", paris.localize(datetime.datetime(2024, 3, 20, 20, 0)))
    weekly.add("dtend", paris.localize(datetime.datetime(2024, 3, 20, 22, 0)))
    weekly.add("summary", "Répétition de la chorale – salle Éole, apporter les partitions de Fauré et de "
                          "Poulenc, et la cotisation annuelle")
    weekly.add("rrule", {"freq": "weekly", "count": 4})
    weekly.add("exdate", paris.localize(datetime.datetime(2024, 3, 27, 20, 0)))
    alarm = icalendar.Alarm()
    alarm.add("action", "DISPLAY")
    alarm.add("description", "Chorale")
    alarm.add("trigger", datetime.timedelta(minutes=-45))
    weekly.add_component(alarm)
    calendar.add_component(weekly)
    once = icalendar.Event()
    once.add("uid", "vol@python.example")
    once.add("dtstamp", datetime.datetime(2024, 1, 1, tzinfo=pytz.utc))
    once.add("dtstart", datetime.datetime(2024, 7, 1, 5, 15, tzinfo=pytz.utc))
    once.add("summary", "Vol pour Lisbonne")
    calendar.add_component(once)
    holiday = icalendar.Event()
    holiday.add("uid", "ascension@python.example")
    holiday.add("dtstamp", datetime.datetime(2024, 1, 1, tzinfo=pytz.utc))
    holiday.add("dtstart", datetime.date(2024, 5, 9))
    holiday.add("summary", "Ascension")
    calendar.add_component(holiday)
    with open(path, "wb") as f:
        f.write(calendar.to_ical())


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](sys.argv[2])
