/*
 * Holds the task editor's fixed lists of alarm leads and repetition codes, and maps between a
 * stored alarm lead and its position in the list. Each list is a function-local static, built on
 * the first call and returned by reference, so all callers share one array whose order gives the
 * list positions.
 */
#include "agenda/agenda_codes.h"

namespace ombrel::agenda {

const std::array<AlarmLead, 18>& AgendaCodes::AlarmLeads() {
  // Position 0 stores -1 (no alarm) and position 1 stores 0 (at the time itself). The remaining
  // entries rise in minutes, up to 360 at position 17.
  static const std::array<AlarmLead, 18> leads = {{{"Aucune", -1},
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
                                                   {"6 heures avant", 360}}};
  return leads;
}

const std::array<RepetitionCode, 20>& AgendaCodes::Repetitions() {
  // The codes interleave ranges: after 0, the minute steps 1005..1360 come before the day steps
  // 1..365. For example, 1060 is a step of 60 minutes and 7 is a step of seven days.
  static const std::array<RepetitionCode, 20> codes = {{{"Aucune", 0},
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
                                                        {"Tous les ans", 365}}};
  return codes;
}

int AgendaCodes::AlarmLeadPosition(int alarme) {
  const auto& leads = AlarmLeads();
  // The search skips position 0, since the fallback below already returns 0. A stored lead of -1,
  // or one the list does not hold such as 7, yields position 0.
  for (size_t i = 1; i < leads.size(); ++i) {
    if (leads[i].alarme == alarme) return static_cast<int>(i);
  }
  return 0;
}

// at() throws std::out_of_range outside 0..17 rather than reading past the array. For example,
// position 12 gives 60.
int AgendaCodes::AlarmLeadValue(int position) { return AlarmLeads().at(static_cast<size_t>(position)).alarme; }

}  // namespace ombrel::agenda
