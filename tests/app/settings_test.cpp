/*
 * Tests loading and saving of the application settings through a registry backend, mostly one kept
 * in a .reg-style text file. DefaultsTable lists every value of the settings key, in read and
 * write order, with its default as the file spells it. The tests check the full set of defaults,
 * the type written for each kind, round trips through the file, the fallback to defaults for
 * values of the wrong shape, the preservation of unknown content in a damaged file, and a save
 * that stops when a write fails. A final test checks the legend lookups by colour.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/legend.h"
#include "platform/file_registry.h"
#include "platform/memory_registry.h"
#include "platform/registry_document.h"
#include "support/temp_dir.h"

namespace ombrel::app {
namespace {

// The base folder given to LoadSettings and DefaultSettings: the default image, image folder and
// ring tones are file names appended to it, so the trailing slash is needed.
const QString kFolder = "/home/u/Documents/Calendrier Ombrel/";

// One value of the settings key: its name, and its default as the registry
// holds it ("dword:" and eight hexadecimal digits for the three number kinds,
// the quoted text for texts).
struct DefaultValue {
  std::string name;
  std::string data;
};

DefaultValue Boolean(const std::string& name, bool value) {
  return {name, value ? "dword:00000001" : "dword:00000000"};
}
// Negative values print as their 32-bit two's complement: -1 is dword:ffffffff and -8 is
// dword:fffffff8. Sixteen characters hold "dword:", the eight digits and the terminator.
DefaultValue Integer(const std::string& name, int32_t value) {
  char data[16];
  std::snprintf(data, sizeof data, "dword:%08x", static_cast<uint32_t>(value));
  return {name, data};
}
// Colours go through the same 32-bit spelling, so 0x80000018 prints as dword:80000018.
DefaultValue Colour(const std::string& name, uint32_t value) {
  return Integer(name, static_cast<int32_t>(value));
}
// The text is quoted without escaping, which is enough for the table's defaults, none of which
// holds a quote or a backslash.
DefaultValue Text(const std::string& name, const QString& value) {
  return {name, '"' + value.toStdString() + '"'};
}

// Every value of the settings key with its kind and default, in the order in
// which the values are read and written.
std::vector<DefaultValue> DefaultsTable() {
  std::vector<DefaultValue> table = {
      Boolean("Lancer au demarrage", true),
      Boolean("Montrer au demarrage", true),
      Boolean("Montrer partiel si vide", true),
      Integer("Bureau", 0),
      Boolean("Alerte animee", true),
      Boolean("Alarme sonore", true),
      Boolean("Afficher jour Lundi", true),
      Boolean("Afficher jour Mardi", true),
      Boolean("Afficher jour Mercredi", true),
      Boolean("Afficher jour Jeudi", true),
      Boolean("Afficher jour Vendredi", true),
      Boolean("Afficher jour Samedi", true),
      Boolean("Afficher jour Dimanche", true),
      Boolean("Semaine commence dimanche", false),
      Integer("Delai alarme", 0),
      Text("Image", kFolder + "Pointe Sud.jpg"),
      Text("Dossier images", kFolder),
      Colour("Couleur arrière-plan", 0x00000000),
      Integer("Mode position image", 0),
      Integer("Mode changement image", 0),
      Integer("Mode sélection image", 0),
      Integer("Jour dernier changement", 0),
      Text("Liste numeros images", ""),
      Colour("Liste couleur A", 0x00FF8000),
      Colour("Liste couleur B", 0x00FFE0CF),
      Colour("Liste couleur C", 0x00C0C0C0),
      Colour("Liste couleur D", 0x00FFFFFF),
      Colour("Liste couleur texte", 0x00000000),
      Colour("Liste couleur ferie", 0x000000FF),
      Colour("Liste couleur fond", 0x00FFFFFF),
      Integer("Liste taille police", 8),
      Colour("Planning couleur bord", 0x00FFFFFF),
      Colour("Planning couleur bord aujourdhui", 0x000000FF),
      Colour("Planning couleur bord vacances", 0x0000FF00),
      Colour("Planning couleur date", 0x00FFFFFF),
      Colour("Planning couleur date ferie", 0x000000FF),
      Colour("Planning couleur fond", 0x80000018),
      Colour("Planning couleur fond vacances", 0x00D0E0D0),
      Colour("Planning couleur fond aujourdhui", 0x0000FFFF),
      Colour("Planning couleur texte", 0x00000000),
      Boolean("Couleurs inversees", false),
      Integer("Mode transparence cases", 1),
      Integer("Planning taille police", 8),
      Integer("Planning taille police interieure", 7),
  };
  // Twenty legend labels, all empty by default; the same count as the ring tones below.
  for (int n = 1; n <= 20; ++n) table.push_back(Text("Legende " + std::to_string(n), ""));
  for (int n = 1; n <= 20; ++n)
    table.push_back(Text("Sonnerie " + std::to_string(n), kFolder + "Ding Dong.wav"));
  // Window positions default to -1; these values come last in the save order.
  for (const DefaultValue& value :
       {Integer("Position fenetre gauche", -1), Integer("Position fenetre haut", -1),
        Integer("Position fenetre droite", -1), Integer("Position fenetre bas", -1),
        Integer("Largeur panneau de gauche", 220), Integer("Preference", 0),
        Boolean("Créer les taches sans heure", false)}) {
    table.push_back(value);
  }
  return table;
}

// The values of the settings key in a registry file, as written: name and data.
std::vector<DefaultValue> ValuesInFile(const std::string& file) {
  // Matches each line of the form "name"=data, in file order and in any key. The unnamed default
  // line @="" does not match, since it does not start with a quote.
  std::vector<DefaultValue> values;
  const QRegularExpression valueLine("^\"([^\"]+)\"=(.*)$", QRegularExpression::MultilineOption);
  for (auto it = valueLine.globalMatch(QString::fromStdString(file)); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    values.push_back({match.captured(1).toStdString(), match.captured(2).toStdString()});
  }
  return values;
}

class SettingsTest : public ::testing::Test {
 protected:
  // Writes the file header and the settings key, with its empty default value, followed by the
  // given value lines.
  void WriteFile(const std::string& body) {
    std::filesystem::create_directories(dir_.path() / "Tivane");
    std::ofstream(path_) << "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier]\n@=\"\"\n"
                         << body;
  }
  std::string ReadFile() {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Each call reads into a fresh Settings from the file as it now stands.
  Settings Load() {
    Settings settings;
    LoadSettings(settings, platform::FileRegistry(path_), kFolder);
    return settings;
  }

  test::TempDir dir_;
  // Initialised from dir_, which is declared first and so already exists.
  std::string path_ = dir_.file("Tivane/registry.reg");
};

// No file at all means no key, so every field takes its default.
TEST_F(SettingsTest, AbsentKeyGivesEveryDefault) {
  const Settings s = Load();
  EXPECT_TRUE(s.lancerAuDemarrage);
  EXPECT_FALSE(s.semaineCommenceDimanche);
  EXPECT_EQ(s.afficherJour, (std::array<bool, 7>{true, true, true, true, true, true, true}));
  EXPECT_EQ(s.largeurPanneauDeGauche, 220);
  EXPECT_EQ(s.positionFenetreDroite, -1);
  EXPECT_EQ(s.image, kFolder + "Pointe Sud.jpg");
  EXPECT_EQ(s.dossierImages, kFolder);
  EXPECT_EQ(s.sonnerie[19], kFolder + "Ding Dong.wav");
  EXPECT_EQ(s.legende[0], "");
  EXPECT_EQ(s.planningCouleurFond, 0x80000018u);
  EXPECT_EQ(s.listeCouleurB, 0x00FFE0CFu);
  EXPECT_EQ(s.modeTransparenceCases, 1);
  EXPECT_EQ(s.planningTaillePoliceInterieure, 7);

  // What was loaded, saved: every value in table order, with its type and default.
  platform::FileRegistry registry(path_);
  // Saving what was loaded must write every value exactly once, in table order, with the default
  // spelled as its kind requires.
  SaveSettings(s, registry);
  const std::vector<DefaultValue> saved = ValuesInFile(ReadFile());
  const std::vector<DefaultValue> expected = DefaultsTable();
  ASSERT_EQ(saved.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(saved[i].name, expected[i].name) << "value " << i;
    EXPECT_EQ(saved[i].data, expected[i].data) << expected[i].name;
  }
}

TEST_F(SettingsTest, SaveWritesEachKindWithItsRegistryType) {
  Settings s = DefaultSettings(kFolder);
  s.montrerAuDemarrage = false;
  s.couleursInversees = true;
  s.positionFenetreGauche = -8;
  s.couleurArrierePlan = 0x00123456;
  s.legende[2] = QStringLiteral("Réunion \"A\"");
  platform::FileRegistry registry(path_);
  SaveSettings(s, registry);
  const std::string file = ReadFile();
  // -8 is written as fffffff8, and quotes inside a text are escaped with a backslash.
  for (const char* line :
       {"\"Montrer au demarrage\"=dword:00000000\n", "\"Couleurs inversees\"=dword:00000001\n",
        "\"Position fenetre gauche\"=dword:fffffff8\n", "\"Couleur arrière-plan\"=dword:00123456\n",
        "\"Legende 3\"=\"Réunion \\\"A\\\"\"\n"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line;
  }
}

TEST_F(SettingsTest, EveryChangedValueSurvivesARestart) {
  Settings s = DefaultSettings(kFolder);
  s.lancerAuDemarrage = false;
  s.bureau = 2;
  s.afficherJour[6] = false;
  s.semaineCommenceDimanche = true;
  s.image = "/images/été \"1\".jpg";
  s.couleurArrierePlan = 0x00123456;
  s.modeChangementImage = -2;
  s.jourDernierChangement = 45000;
  s.listeNumerosImages = "a.jpg;b.jpg;";
  s.planningTaillePolice = 12;
  s.positionFenetreGauche = -8;
  s.positionFenetreDroite = 1912;
  s.creerLesTachesSansHeure = true;
  for (int n = 0; n < kLegendCount; ++n) {
    s.legende[n] = QStringLiteral("Étiquette %1").arg(n + 1);
    s.sonnerie[n] = QStringLiteral("/sons/son %1.wav").arg(n + 1);
  }
  platform::FileRegistry registry(path_);
  SaveSettings(s, registry);
  // Settings compares field by field, so every changed value, including all twenty labels and
  // tones, must read back unchanged.
  EXPECT_EQ(Load(), s);
  EXPECT_EQ(Load().sonnerie[13], "/sons/son 14.wav");
}

TEST_F(SettingsTest, ValuesOfTheWrongShapeReadAsTheirDefaultAndOthersAsStored) {
  // Each line pairs a value with a wrong or unusual type or size, so each field shows whether the
  // loader converts it, keeps it or falls back.
  WriteFile(
      "\"Bureau\"=\"2\"\n"
      "\"Lancer au demarrage\"=dword:00000100\n"
      "\"Montrer au demarrage\"=dword:00000101\n"
      "\"Alerte animee\"=dword:00000000\n"
      "\"Image\"=dword:00000001\n"
      "\"Dossier images\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,78,00,00,00\n"
      "\"Delai alarme\"=hex(4):05,00,00,00,00\n"
      "\"Preference\"=hex(4):03\n"
      "\"Position fenetre droite\"=dword:fffffffe\n"
      "\"Couleur arrière-plan\"=dword:80000018\n"
      "\"Legende 3\"=hex:01,02\n"
      "\"Largeur panneau de gauche\"=hex(b):01,00,00,00,00,00,00,00\n");
  const Settings s = Load();
  EXPECT_EQ(s.bureau, 0) << "text where a number is expected";
  // A boolean reads only the low byte: 0x100 gives 0, so false, while 0x101 below gives 1, so
  // true.
  EXPECT_FALSE(s.lancerAuDemarrage) << "low byte of 256 is 0";
  EXPECT_TRUE(s.montrerAuDemarrage);
  EXPECT_FALSE(s.alerteAnimee);
  EXPECT_EQ(s.image, kFolder + "Pointe Sud.jpg");
  EXPECT_EQ(s.dossierImages, "%TEMP%\\x") << "REG_EXPAND_SZ taken as stored";
  EXPECT_EQ(s.delaiAlarme, 0) << "more than 4 bytes";
  // A hex(4) value of a single byte still reads as a number, while five bytes fall back to the
  // default.
  EXPECT_EQ(s.preference, 3);
  EXPECT_EQ(s.positionFenetreDroite, -2);
  EXPECT_EQ(s.couleurArrierePlan, 0x80000018u);
  EXPECT_EQ(s.legende[2], "");
  // An 8-byte hex(b) value is not taken as an integer, so the default 220 stands.
  EXPECT_EQ(s.largeurPanneauDeGauche, 220);
}

TEST_F(SettingsTest, DamagedFileLoadsDefaultsAndTheNextSaveKeepsWhatItDidNotUnderstand) {
  std::filesystem::create_directories(dir_.path() / "Tivane");
  // The damaged file holds another key, a value line that cannot be parsed, a value name the
  // settings do not use, and no final line end.
  std::ofstream(path_)
      << "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\Software\\Autre]\n\"Garde\"=hex(7):41,00,00,00,00,00\n"
         "[HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier]\n"
         "\"Bureau\"=dword:\n\x01\x02 garbage \"\n\"Planning taille police\"=dword:0000000a\n"
         "\"Inconnue\"=hex(3):ff\n\"Liste taille police\"=dword:0000000b";  // no final line end
  Settings s = Load();
  // The unparseable Bureau line falls back to its default, while the values after it still load.
  EXPECT_EQ(s.bureau, 0);
  EXPECT_EQ(s.planningTaillePolice, 10);
  EXPECT_EQ(s.listeTaillePolice, 11);
  platform::FileRegistry registry(path_);
  SaveSettings(s, registry);
  const std::string file = ReadFile();
  // Saving rewrites the settings key but keeps the other key and its value byte for byte.
  EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Autre]\n\"Garde\"=hex(7):41,00,00,00,00,00\n"),
            std::string::npos);
  EXPECT_NE(file.find("\"Inconnue\"=hex(3):ff\n"), std::string::npos);
  // The unparseable line is not written back.
  EXPECT_EQ(file.find("garbage"), std::string::npos);
  // Parsing and serialising the saved file must give the same text again.
  EXPECT_EQ(platform::RegistryDocument::Parse(file).Serialize(), file);
  EXPECT_EQ(Load(), s);
}

TEST(SettingsSaveTest, FailedWriteRaisesAnErrorNamingTheKeyAndKeepsEarlierValues) {
  platform::MemoryRegistry registry;
  // Writes fail from the "Image" value on, which is the sixteenth in table order.
  registry.FailWritesFrom("Image");
  Settings s = DefaultSettings(kFolder);
  s.delaiAlarme = 4;
  try {
    SaveSettings(s, registry);
    FAIL() << "no error";
  } catch (const platform::RegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("Software\\Tivane\\Calendrier"), std::string::npos);
  }
  // The fifteen values before Image, "Delai alarme" among them, were already written and stay.
  EXPECT_EQ(registry.ReadDword("Software\\Tivane\\Calendrier", "Delai alarme"), 4u);
  EXPECT_FALSE(registry.Read("Software\\Tivane\\Calendrier", "Image"));
  // The save stops at the first failure, so values after Image, up to the last one, are never
  // written.
  EXPECT_FALSE(registry.Read("Software\\Tivane\\Calendrier", "Créer les taches sans heure"));
  // Fifteen successful writes: the values in table order before Image.
  EXPECT_EQ(registry.writeCount(), 15);
}

TEST(LegendTest, LookupsMatchTheColourExactly) {
  Settings s = DefaultSettings(kFolder);
  for (int n = 0; n < kLegendCount; ++n) {
    s.legende[n] = QStringLiteral("L%1").arg(n + 1);
    s.sonnerie[n] = QStringLiteral("S%1").arg(n + 1);
    // Legend numbers are 1-based positions in kLegendColours; each colour maps back to its own
    // position.
    EXPECT_EQ(LegendNumber(kLegendColours[n]), n + 1) << "colours are distinct";
  }
  // A colour that is not a legend colour gives an empty label and sound.
  EXPECT_EQ(LegendLabel(s, 0x00123456), "");
  EXPECT_EQ(LegendSound(s, 0x00123456), "");
  EXPECT_EQ(LegendLabel(s, 0x80000018), "");
  // Label and sound come from the same 1-based position as the colour, so 0x00FF0080 at position
  // 20 gives "L20".
  EXPECT_EQ(LegendLabel(s, 0x00FF0080), "L20");
  EXPECT_EQ(LegendLabel(s, 0x00FFFFFF), "L1");
  EXPECT_EQ(LegendSound(s, 0x00000000), "S14");
  EXPECT_EQ(LegendSound(s, 0x0087D0EF), "S11");
}

}  // namespace
}  // namespace ombrel::app
