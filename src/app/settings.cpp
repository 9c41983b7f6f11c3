/*
 * Maps the Settings record to and from the values of the settings key. VisitSettings is the single
 * table of value names, kinds and fields. Reader walks it to copy stored values over the defaults,
 * and Writer walks it to gather every value for one WriteAll call. Because both walk the same
 * table, a value added there is read and written under the same name and in the same order. The
 * parameterless forms apply this to the process-wide settings, registry and data folder.
 */
#include "app/settings.h"

#include <vector>

#include "app/process_state.h"
#include "app/program_identity.h"
#include "platform/registry.h"

namespace ombrel::app {
namespace {

const QString kDefaultImage = QStringLiteral("Pointe Sud.jpg");
const QString kDefaultSound = QStringLiteral("Ding Dong.wav");

// Calls visitor once per value, in table order; S is Settings or const Settings.
template <class S, class Visitor>
void VisitSettings(S& s, Visitor& v) {
  // Reader's methods take fields by reference so they can overwrite them, which needs a non-const
  // Settings. Writer's methods take values, which also bind to the fields of a const Settings.
  v.Boolean("Lancer au demarrage", s.lancerAuDemarrage);
  v.Boolean("Montrer au demarrage", s.montrerAuDemarrage);
  v.Boolean("Montrer partiel si vide", s.montrerPartielSiVide);
  v.Integer("Bureau", s.bureau);
  v.Boolean("Alerte animee", s.alerteAnimee);
  v.Boolean("Alarme sonore", s.alarmeSonore);
  static const char* const kDays[7] = {"Lundi",    "Mardi",  "Mercredi", "Jeudi",
                                       "Vendredi", "Samedi", "Dimanche"};
  // Index 0 is Monday: the names run from "Afficher jour Lundi" to "Afficher jour Dimanche", in
  // afficherJour's order.
  for (int day = 0; day < 7; ++day)
    v.Boolean(std::string("Afficher jour ") + kDays[day], s.afficherJour[day]);
  v.Boolean("Semaine commence dimanche", s.semaineCommenceDimanche);
  v.Integer("Delai alarme", s.delaiAlarme);
  v.Text("Image", s.image);
  v.Text("Dossier images", s.dossierImages);
  v.Colour("Couleur arrière-plan", s.couleurArrierePlan);
  v.Integer("Mode position image", s.modePositionImage);
  v.Integer("Mode changement image", s.modeChangementImage);
  v.Integer("Mode sélection image", s.modeSelectionImage);
  v.Integer("Jour dernier changement", s.jourDernierChangement);
  v.Text("Liste numeros images", s.listeNumerosImages);
  v.Colour("Liste couleur A", s.listeCouleurA);
  v.Colour("Liste couleur B", s.listeCouleurB);
  v.Colour("Liste couleur C", s.listeCouleurC);
  v.Colour("Liste couleur D", s.listeCouleurD);
  v.Colour("Liste couleur texte", s.listeCouleurTexte);
  v.Colour("Liste couleur ferie", s.listeCouleurFerie);
  v.Colour("Liste couleur fond", s.listeCouleurFond);
  v.Integer("Liste taille police", s.listeTaillePolice);
  v.Colour("Planning couleur bord", s.planningCouleurBord);
  v.Colour("Planning couleur bord aujourdhui", s.planningCouleurBordAujourdhui);
  v.Colour("Planning couleur bord vacances", s.planningCouleurBordVacances);
  v.Colour("Planning couleur date", s.planningCouleurDate);
  v.Colour("Planning couleur date ferie", s.planningCouleurDateFerie);
  v.Colour("Planning couleur fond", s.planningCouleurFond);
  v.Colour("Planning couleur fond vacances", s.planningCouleurFondVacances);
  v.Colour("Planning couleur fond aujourdhui", s.planningCouleurFondAujourdhui);
  v.Colour("Planning couleur texte", s.planningCouleurTexte);
  v.Boolean("Couleurs inversees", s.couleursInversees);
  v.Integer("Mode transparence cases", s.modeTransparenceCases);
  v.Integer("Planning taille police", s.planningTaillePolice);
  v.Integer("Planning taille police interieure", s.planningTaillePoliceInterieure);
  // Names count from 1 while the arrays count from 0: "Legende 1" is legende[0] and "Legende 20"
  // is legende[19].
  for (int n = 1; n <= kLegendCount; ++n) v.Text("Legende " + std::to_string(n), s.legende[n - 1]);
  for (int n = 1; n <= kLegendCount; ++n) v.Text("Sonnerie " + std::to_string(n), s.sonnerie[n - 1]);
  v.Integer("Position fenetre gauche", s.positionFenetreGauche);
  v.Integer("Position fenetre haut", s.positionFenetreHaut);
  v.Integer("Position fenetre droite", s.positionFenetreDroite);
  v.Integer("Position fenetre bas", s.positionFenetreBas);
  v.Integer("Largeur panneau de gauche", s.largeurPanneauDeGauche);
  v.Integer("Preference", s.preference);
  v.Boolean("Créer les taches sans heure", s.creerLesTachesSansHeure);
}

class Reader {
 public:
  explicit Reader(const platform::Registry& registry) : m_registry(registry) {}

  void Boolean(const std::string& name, bool& value) {
    // Only the low byte decides: a stored 0x101 reads as true and 0x100 as false. A value that
    // cannot be read leaves the field at the default that LoadSettings put there.
    if (auto number = m_registry.ReadDword(kSettingsKey, name)) value = (*number & 0xFFu) != 0;
  }
  void Integer(const std::string& name, int32_t& value) {
    // The stored 32 bits are taken as signed, so 0xFFFFFFFF reads back as -1, the window
    // position's "never stored" value.
    if (auto number = m_registry.ReadDword(kSettingsKey, name)) value = static_cast<int32_t>(*number);
  }
  void Colour(const std::string& name, ColourValue& value) {
    if (auto number = m_registry.ReadDword(kSettingsKey, name)) value = *number;
  }
  void Text(const std::string& name, QString& value) {
    // The stored text is taken as UTF-8.
    if (auto text = m_registry.ReadText(kSettingsKey, name)) value = QString::fromStdString(*text);
  }

 private:
  // Held by reference, so the registry must outlive the reader, as it does inside LoadSettings.
  const platform::Registry& m_registry;
};

// Collects every value in table order, so that the store writes them in one step.
class Writer {
 public:
  // Booleans are always written as 1 or 0.
  void Boolean(const std::string& name, bool value) { Number(name, value ? 1u : 0u); }
  // Negative numbers keep their bit pattern: -1 is written as 0xFFFFFFFF and reads back as -1.
  void Integer(const std::string& name, int32_t value) { Number(name, static_cast<uint32_t>(value)); }
  void Colour(const std::string& name, ColourValue value) { Number(name, value); }
  void Text(const std::string& name, const QString& value) {
    // Texts are written as UTF-8 strings.
    m_values.push_back({name, platform::RegistryValue::String(value.toStdString())});
  }

  const std::vector<platform::NamedRegistryValue>& values() const { return m_values; }

 private:
  void Number(const std::string& name, uint32_t value) {
    m_values.push_back({name, platform::RegistryValue::Dword(value)});
  }

  std::vector<platform::NamedRegistryValue> m_values;
};

}  // namespace

// With dataFolder "/home/u/Documents/Calendrier Ombrel/", image becomes that folder followed by
// "Pointe Sud.jpg", and all 20 ring sounds get the same "Ding Dong.wav" path. Every other field
// keeps its initialiser.
Settings DefaultSettings(const QString& dataFolder) {
  Settings settings;
  settings.image = dataFolder + kDefaultImage;
  settings.dossierImages = dataFolder;
  settings.sonnerie.fill(dataFolder + kDefaultSound);
  return settings;
}

void LoadSettings(Settings& settings, const platform::Registry& registry, const QString& dataFolder) {
  // Starting from the defaults means that a value missing from the registry does not keep whatever
  // an earlier load left in settings.
  settings = DefaultSettings(dataFolder);
  Reader reader(registry);
  VisitSettings(settings, reader);
}

void SaveSettings(const Settings& settings, platform::Registry& registry) {
  Writer writer;
  VisitSettings(settings, writer);
  // The whole table is collected before anything is written, then it goes out in a single
  // WriteAll.
  registry.WriteAll(kSettingsKey, writer.values());
}

void LoadSettings() {
  // The data folder should be set before this call; otherwise the default paths are built from an
  // empty folder.
  LoadSettings(CurrentSettings(), UserRegistry(), DataFolder());
}

void SaveSettings() {
  SaveSettings(CurrentSettings(), UserRegistry());
}

}  // namespace ombrel::app
