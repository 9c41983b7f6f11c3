#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace ombrel::platform {
class Registry;
}

namespace ombrel::app {

// A colour in the Windows layout 0x00BBGGRR, or 0x800000nn for system colour nn.
using ColourValue = uint32_t;
constexpr ColourValue kTooltipBackground = 0x80000018u;
constexpr int kLegendCount = 20;

// The in-memory copy of every value of the settings key, one field per
// value, in the order in which the values are read and written.
struct Settings {
  bool lancerAuDemarrage = true;
  bool montrerAuDemarrage = true;
  bool montrerPartielSiVide = true;
  int32_t bureau = 0;
  bool alerteAnimee = true;
  bool alarmeSonore = true;
  std::array<bool, 7> afficherJour{true, true, true, true, true, true, true};  // Monday .. Sunday
  bool semaineCommenceDimanche = false;
  int32_t delaiAlarme = 0;
  QString image;          // data folder + "Pointe Sud.jpg"
  QString dossierImages;  // data folder
  ColourValue couleurArrierePlan = 0x00000000;
  int32_t modePositionImage = 0;
  int32_t modeChangementImage = 0;
  int32_t modeSelectionImage = 0;
  int32_t jourDernierChangement = 0;
  QString listeNumerosImages;
  ColourValue listeCouleurA = 0x00FF8000;
  ColourValue listeCouleurB = 0x00FFE0CF;
  ColourValue listeCouleurC = 0x00C0C0C0;
  ColourValue listeCouleurD = 0x00FFFFFF;
  ColourValue listeCouleurTexte = 0x00000000;
  ColourValue listeCouleurFerie = 0x000000FF;
  ColourValue listeCouleurFond = 0x00FFFFFF;
  int32_t listeTaillePolice = 8;
  ColourValue planningCouleurBord = 0x00FFFFFF;
  ColourValue planningCouleurBordAujourdhui = 0x000000FF;
  ColourValue planningCouleurBordVacances = 0x0000FF00;
  ColourValue planningCouleurDate = 0x00FFFFFF;
  ColourValue planningCouleurDateFerie = 0x000000FF;
  ColourValue planningCouleurFond = kTooltipBackground;
  ColourValue planningCouleurFondVacances = 0x00D0E0D0;
  ColourValue planningCouleurFondAujourdhui = 0x0000FFFF;
  ColourValue planningCouleurTexte = 0x00000000;
  bool couleursInversees = false;
  int32_t modeTransparenceCases = 1;
  int32_t planningTaillePolice = 8;
  int32_t planningTaillePoliceInterieure = 7;
  std::array<QString, kLegendCount> legende;   // "Legende 1" .. "Legende 20"
  std::array<QString, kLegendCount> sonnerie;  // "Sonnerie 1" .. "Sonnerie 20"
  int32_t positionFenetreGauche = -1;
  int32_t positionFenetreHaut = -1;
  int32_t positionFenetreDroite = -1;  // negative: no position was ever stored
  int32_t positionFenetreBas = -1;
  int32_t largeurPanneauDeGauche = 220;
  int32_t preference = 0;
  bool creerLesTachesSansHeure = false;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Every default; the paths are made from dataFolder, which ends with "/".
Settings DefaultSettings(const QString& dataFolder);

// Reads every value of the settings key into settings, in table order. A
// value that is missing, of another registry type than its kind accepts, or
// longer than 4 bytes for a number, takes its default. Never throws.
// Booleans are the low byte of the stored number; texts are taken as stored
// (REG_SZ or REG_EXPAND_SZ, no expansion).
void LoadSettings(Settings& settings, const platform::Registry& registry, const QString& dataFolder);
// Writes every value in table order (booleans 1 or 0, texts as REG_SZ).
// Throws platform::RegistryError, naming the key, at the first value that
// cannot be written; the values before it stay written.
void SaveSettings(const Settings& settings, platform::Registry& registry);

// The process-wide forms: the settings object of the run (CurrentSettings()),
// the user's registry and the agenda data folder (process_state.h).
void LoadSettings();
void SaveSettings();

}  // namespace ombrel::app
