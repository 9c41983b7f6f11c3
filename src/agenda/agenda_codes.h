#pragma once

#include <QString>
#include <array>

namespace ombrel::agenda {

// An entry of the task editor's alarm-lead list.
struct AlarmLead {
  const char* text;  // UTF-8
  int alarme;        // the stored lead in minutes (-1: no alarm)
};

// An entry of the task editor's repetition list: code 0 no series, 1..365 a
// step of days (30 one calendar month, 365 twelve months), 1005..1360 a
// step of (code - 1000) minutes within the day.
struct RepetitionCode {
  const char* text;  // UTF-8
  int code;
};

class AgendaCodes {
 public:
  static const std::array<AlarmLead, 18>& AlarmLeads();
  static const std::array<RepetitionCode, 20>& Repetitions();
  // The list position of a stored lead; 0 ("Aucune") for -1 and for a lead
  // the list does not hold.
  static int AlarmLeadPosition(int alarme);
  // The lead stored for a list position (position 0 stores -1). REQUIRES:
  // 0 <= position < 18.
  static int AlarmLeadValue(int position);
  static bool IsTimeStep(int code) { return code >= 1005 && code <= 1360; }
  static bool IsDayStep(int code) { return code >= 1 && code <= 365; }
};

}  // namespace ombrel::agenda
