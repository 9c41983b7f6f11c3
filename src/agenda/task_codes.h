#pragma once

#include <array>

namespace ombrel::agenda {

// One entry of a code list: the text shown and the value it stands for.
struct CodeEntry {
  const char* text;  // UTF-8
  int value;
};

// The alarm leads of the task editor, in list order; value = minutes before
// the task's time. Entry 0 carries 0 but is stored as -1 (no alarm).
inline constexpr std::array<CodeEntry, 18> kAlarmLeads{{
    {"Aucune", 0},
    {"A l'heure", 0},
    {"1 minute avant", 1},
    {"2 minutes avant", 2},
    {"3 minutes avant", 3},
    {"4 minutes avant", 4},
    {"5 minutes avant", 5},
    {"10 minutes avant", 10},
    {"15 minutes avant", 15},
    {"20 minutes avant", 20},
    {"30 minutes avant", 30},
    {"45 minutes avant", 45},
    {"1 heure avant", 60},
    {"2 heures avant", 120},
    {"3 heures avant", 180},
    {"4 heures avant", 240},
    {"5 heures avant", 300},
    {"6 heures avant", 360},
}};

// The repetition codes of "Programmation", in list order: 0 none, 1 to 365
// a day step, 1005 and above a time step of (code - 1000) minutes.
inline constexpr std::array<CodeEntry, 20> kRepetitions{{
    {"Aucune", 0},
    {"Toutes les 5 mn", 1005},
    {"Toutes les 10 mn", 1010},
    {"Toutes les 15 mn", 1015},
    {"Toutes les 30 mn", 1030},
    {"Toutes les 1 heure", 1060},
    {"Toutes les 2 heures", 1120},
    {"Toutes les 3 heures", 1180},
    {"Toutes les 4 heures", 1240},
    {"Toutes les 5 heures", 1300},
    {"Toutes les 6 heures", 1360},
    {"Tous les jours", 1},
    {"Tous les 2 jours", 2},
    {"Tous les 3 jours", 3},
    {"Toutes les semaines", 7},
    {"Toutes les 2 semaines", 14},
    {"Toutes les 3 semaines", 21},
    {"Toutes les 4 semaines", 28},
    {"Tous les mois", 30},
    {"Tous les ans", 365},
}};

// The snooze delays of an alarm window, in list order; value = minutes.
inline constexpr std::array<CodeEntry, 13> kSnoozeDelays{{
    {"Aucun", 0},
    {"1 minute", 1},
    {"2 minutes", 2},
    {"3 minutes", 3},
    {"4 minutes", 4},
    {"5 minutes", 5},
    {"10 minutes", 10},
    {"15 minutes", 15},
    {"20 minutes", 20},
    {"30 minutes", 30},
    {"1 heure", 60},
    {"1 heure 30", 90},
    {"2 heures", 120},
}};

// Codes from here on step the time within the day.
constexpr int kFirstTimeStepCode = 1000;

}  // namespace ombrel::agenda
