/*
 * Make reads the dated lines from the dates file and every .cpp and .h file under the source
 * folder. It fills the first part of the budget with successive Render rounds and the rest with
 * the concatenated sources. Render picks each round's form and year shift from the round number
 * alone, and its task times come from a generator seeded by that number, so the same inputs give
 * the same corpus. Weekday supplies the day names for the sentence, task and month-list forms.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ombrel::bench {

// A French text corpus of about `bytes` bytes (Windows-1252, as the agenda
// stores its texts): the lines of DATES.TXT written out again and again in
// the forms the agenda shows or exports them (the file itself, long dates
// in sentences, a task list as comma-separated text, a month list), the
// years moved on at every round so no round repeats another, then the
// program's own sources.
class TFrenchCorpus {
 public:
  static std::string Make(size_t bytes, const std::string& datesFile, const std::string& sourceFolder) {
    std::vector<Day> days = ReadDays(datesFile);
    std::string sources = ReadSources(sourceFolder);
    // The dated lines get whatever the sources leave, or half the budget if the sources alone
    // reach it. Example: 1,000,000 bytes with 300,000 bytes of sources gives 700,000 bytes of
    // dated text; a 100,000-byte budget with 200,000 bytes of sources gives 50,000.
    const size_t datesPart = bytes > sources.size() ? bytes - sources.size() : bytes / 2;
    std::string text;
    text.reserve(bytes);
    // With no readable day lines the loop never runs, and the sources get the whole budget.
    for (int round = 0; text.size() < datesPart && !days.empty(); ++round) {
      std::string part = Render(days, round);
      // The last round is cut at the exact remaining size, so the dated part ends at datesPart
      // bytes, possibly mid-line.
      text.append(part, 0, std::min(part.size(), datesPart - text.size()));
    }
    // append clamps the count to what the sources hold, so the corpus comes out shorter than bytes
    // when the sources run out.
    text.append(sources, 0, bytes - text.size());
    return text;
  }

 private:
  struct Day {
    int year, month, day;
    bool holiday;
    std::string title;
  };

  // Lines must read year-month-day;type;title. A missing file reads no lines, so the list is
  // empty.
  static std::vector<Day> ReadDays(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Day> days;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Day d{};
      int used = 0;
      // %n stores how many characters matched up to and including the first ';'. It stays 0 when
      // that ';' is absent even though three numbers were read, and such lines are skipped.
      if (std::sscanf(line.c_str(), "%d-%d-%d;%n", &d.year, &d.month, &d.day, &used) != 3 || used == 0)
        continue;
      const size_t typeEnd = line.find(';', static_cast<size_t>(used));
      if (typeEnd == std::string::npos) continue;
      // A type field starting with 'F' marks a holiday. An empty type leaves the closing ';' at
      // this position, so that day is not a holiday.
      d.holiday = line[static_cast<size_t>(used)] == 'F';
      d.title = line.substr(typeEnd + 1);
      days.push_back(d);
    }
    return days;
  }

  static std::string ReadSources(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
    }
    // Directory iteration order is unspecified, so sorting fixes the order of the sources in the
    // corpus. A missing folder makes the iterator throw.
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      text.append(std::istreambuf_iterator<char>(in), {});
    }
    return text;
  }

  // 0 = Monday.
  static int Weekday(int y, int m, int d) {
    static const int shift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) --y;
    // Example: 1 January 2010 counts as month 1 of 2009, giving (2009 + 502 - 20 + 5 + 0 + 1 + 6)
    // % 7 = 4, a Friday.
    return (y + y / 4 - y / 100 + y / 400 + shift[m - 1] + d + 6) % 7;
  }

  static std::string Render(const std::vector<Day>& days, int round) {
    static const char* kWeekdays[] = {"lundi",    "mardi",  "mercredi", "jeudi",
                                      "vendredi", "samedi", "dimanche"};
    static const char* kMonths[] = {"janvier",
                                    "f\xE9vrier",
                                    "mars",
                                    "avril",
                                    "mai",
                                    "juin",
                                    "juillet",
                                    "ao\xFBt",
                                    "septembre",
                                    "octobre",
                                    "novembre",
                                    "d\xE9"
                                    "cembre"};
    static const char* kLegends[] = {"Rouge", "Vert", "Bleu", "Jaune", "Orange", "Violet", "Gris"};
    // Moving the years on by 33 per round keeps rounds from repeating each other; the four forms
    // cycle with the round number.
    const int shift = 33 * round;
    const int form = round % 4;
    std::ostringstream out;
    uint32_t seed = 12345u + static_cast<uint32_t>(round);
    // A linear congruential step that returns the upper bits. Seeding it with the round makes each
    // round's times, legends and done marks reproducible.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    int month = 0;
    for (const Day& d : days) {
      const int year = d.year + shift;
      const int wd = Weekday(year, d.month, d.day);
      char date[16];
      std::snprintf(date, sizeof date, "%02d/%02d/%04d", d.day, d.month, year);
      switch (form) {
        case 0:
          out << year << '-' << (d.month < 10 ? "0" : "") << d.month << '-' << (d.day < 10 ? "0" : "")
              << d.day << ';' << (d.holiday ? "F" : "") << ';' << d.title << "\r\n";
          break;
        case 1:
          out << "Le " << kWeekdays[wd] << ' ' << d.day << (d.day == 1 ? "er " : " ") << kMonths[d.month - 1]
              << ' ' << year << (d.holiday ? ", jour f\xE9ri\xE9" : "") << ", on f\xEAte " << d.title
              << ".\r\n";
          break;
        case 2: {
          // Hours fall between 8 and 18 and minutes on quarter hours; about one task in three is
          // marked done.
          const uint32_t hour = 8 + next() % 11;
          const uint32_t minute = next() % 4 * 15;
          char time[8];
          std::snprintf(time, sizeof time, "%02u:%02u", hour, minute);
          const char* legend = kLegends[next() % 7];
          const bool done = next() % 3 == 0;
          out << date << ';' << time << ";\"Souhaiter la f\xEAte \xE0 " << d.title << "\";" << legend << ';'
              << (done ? "fait" : "") << "\r\n";
          break;
        }
        default:
          // month starts at 0, so the first line always opens a heading. After that, a heading
          // appears whenever the month differs from the previous line's.
          if (d.month != month) {
            month = d.month;
            out << "\r\n" << kMonths[d.month - 1] << ' ' << year << "\r\n";
          }
          out << "  " << kWeekdays[wd] << ' ' << date << (d.holiday ? " (f\xE9ri\xE9)" : "") << " : "
              << d.title << "\r\n";
      }
    }
    return out.str();
  }
};

}  // namespace ombrel::bench
