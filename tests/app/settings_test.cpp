#include "app/settings.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <fstream>
#include <sstream>

#include "app/legend.h"
#include "platform/file_registry.h"
#include "platform/memory_registry.h"
#include "platform/registry_document.h"
#include "support/temp_dir.h"

namespace ombrel::app {
namespace {

const QString kFolder = "/home/u/Documents/Calendrier Ombrel/";

// Every value name, in the order in which the values are read and written.
std::vector<std::string> TableOrder() {
  std::vector<std::string> names = {"Lancer au demarrage",
                                    "Montrer au demarrage",
                                    "Montrer partiel si vide",
                                    "Bureau",
                                    "Alerte animee",
                                    "Alarme sonore",
                                    "Afficher jour Lundi",
                                    "Afficher jour Mardi",
                                    "Afficher jour Mercredi",
                                    "Afficher jour Jeudi",
                                    "Afficher jour Vendredi",
                                    "Afficher jour Samedi",
                                    "Afficher jour Dimanche",
                                    "Semaine commence dimanche",
                                    "Delai alarme",
                                    "Image",
                                    "Dossier images",
                                    "Couleur arrière-plan",
                                    "Mode position image",
                                    "Mode changement image",
                                    "Mode sélection image",
                                    "Jour dernier changement",
                                    "Liste numeros images",
                                    "Liste couleur A",
                                    "Liste couleur B",
                                    "Liste couleur C",
                                    "Liste couleur D",
                                    "Liste couleur texte",
                                    "Liste couleur ferie",
                                    "Liste couleur fond",
                                    "Liste taille police",
                                    "Planning couleur bord",
                                    "Planning couleur bord aujourdhui",
                                    "Planning couleur bord vacances",
                                    "Planning couleur date",
                                    "Planning couleur date ferie",
                                    "Planning couleur fond",
                                    "Planning couleur fond vacances",
                                    "Planning couleur fond aujourdhui",
                                    "Planning couleur texte",
                                    "Couleurs inversees",
                                    "Mode transparence cases",
                                    "Planning taille police",
                                    "Planning taille police interieure"};
  for (int n = 1; n <= 20; ++n) names.push_back("Legende " + std::to_string(n));
  for (int n = 1; n <= 20; ++n) names.push_back("Sonnerie " + std::to_string(n));
  for (const char* name :
       {"Position fenetre gauche", "Position fenetre haut", "Position fenetre droite", "Position fenetre bas",
        "Largeur panneau de gauche", "Preference", "Créer les taches sans heure"}) {
    names.push_back(name);
  }
  return names;
}

class SettingsTest : public ::testing::Test {
 protected:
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
  Settings Load() {
    Settings settings;
    LoadSettings(settings, platform::FileRegistry(path_), kFolder);
    return settings;
  }

  test::TempDir dir_;
  std::string path_ = dir_.file("Tivane/registry.reg");
};

TEST_F(SettingsTest, AbsentKeyGivesEveryDefault) {
  const Settings s = Load();
  EXPECT_EQ(s, DefaultSettings(kFolder));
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
}

TEST_F(SettingsTest, SaveWritesEveryValueInTableOrderWithItsType) {
  platform::FileRegistry registry(path_);
  SaveSettings(DefaultSettings(kFolder), registry);
  const std::string file = ReadFile();
  std::vector<std::string> names;
  const QRegularExpression valueLine("^\"([^\"]+)\"=(.*)$", QRegularExpression::MultilineOption);
  for (auto it = valueLine.globalMatch(QString::fromStdString(file)); it.hasNext();) {
    names.push_back(it.next().captured(1).toStdString());
  }
  EXPECT_EQ(names, TableOrder());
  EXPECT_NE(file.find("\"Lancer au demarrage\"=dword:00000001\n"), std::string::npos);
  EXPECT_NE(file.find("\"Semaine commence dimanche\"=dword:00000000\n"), std::string::npos);
  EXPECT_NE(file.find("\"Position fenetre gauche\"=dword:ffffffff\n"), std::string::npos);
  EXPECT_NE(file.find("\"Planning couleur fond\"=dword:80000018\n"), std::string::npos);
  EXPECT_NE(file.find("\"Image\"=\"/home/u/Documents/Calendrier Ombrel/Pointe Sud.jpg\"\n"),
            std::string::npos);
  EXPECT_NE(file.find("\"Legende 1\"=\"\"\n"), std::string::npos);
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
  EXPECT_EQ(Load(), s);
  EXPECT_EQ(Load().sonnerie[13], "/sons/son 14.wav");
}

TEST_F(SettingsTest, ValuesOfTheWrongShapeReadAsTheirDefaultAndOthersAsStored) {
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
  EXPECT_FALSE(s.lancerAuDemarrage) << "low byte of 256 is 0";
  EXPECT_TRUE(s.montrerAuDemarrage);
  EXPECT_FALSE(s.alerteAnimee);
  EXPECT_EQ(s.image, kFolder + "Pointe Sud.jpg");
  EXPECT_EQ(s.dossierImages, "%TEMP%\\x") << "REG_EXPAND_SZ taken as stored";
  EXPECT_EQ(s.delaiAlarme, 0) << "more than 4 bytes";
  EXPECT_EQ(s.preference, 3);
  EXPECT_EQ(s.positionFenetreDroite, -2);
  EXPECT_EQ(s.couleurArrierePlan, 0x80000018u);
  EXPECT_EQ(s.legende[2], "");
  EXPECT_EQ(s.largeurPanneauDeGauche, 220);
}

TEST_F(SettingsTest, DamagedFileLoadsDefaultsAndTheNextSaveKeepsWhatItDidNotUnderstand) {
  std::filesystem::create_directories(dir_.path() / "Tivane");
  std::ofstream(path_)
      << "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\Software\\Autre]\n\"Garde\"=hex(7):41,00,00,00,00,00\n"
         "[HKEY_CURRENT_USER\\Software\\Tivane\\Calendrier]\n"
         "\"Bureau\"=dword:\n\x01\x02 garbage \"\n\"Planning taille police\"=dword:0000000a\n"
         "\"Inconnue\"=hex(3):ff\n\"Liste taille police\"=dword:0000000b";  // no final line end
  Settings s = Load();
  EXPECT_EQ(s.bureau, 0);
  EXPECT_EQ(s.planningTaillePolice, 10);
  EXPECT_EQ(s.listeTaillePolice, 11);
  platform::FileRegistry registry(path_);
  SaveSettings(s, registry);
  const std::string file = ReadFile();
  EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Autre]\n\"Garde\"=hex(7):41,00,00,00,00,00\n"),
            std::string::npos);
  EXPECT_NE(file.find("\"Inconnue\"=hex(3):ff\n"), std::string::npos);
  EXPECT_EQ(file.find("garbage"), std::string::npos);
  EXPECT_EQ(platform::RegistryDocument::Parse(file).Serialize(), file);
  EXPECT_EQ(Load(), s);
}

TEST(SettingsSaveTest, FailedWriteRaisesAnErrorNamingTheKeyAndKeepsEarlierValues) {
  platform::MemoryRegistry registry;
  registry.FailWritesFrom("Image");
  Settings s = DefaultSettings(kFolder);
  s.delaiAlarme = 4;
  try {
    SaveSettings(s, registry);
    FAIL() << "no error";
  } catch (const platform::RegistryError& e) {
    EXPECT_NE(std::string(e.what()).find("Software\\Tivane\\Calendrier"), std::string::npos);
  }
  EXPECT_EQ(registry.ReadDword("Software\\Tivane\\Calendrier", "Delai alarme"), 4u);
  EXPECT_FALSE(registry.Read("Software\\Tivane\\Calendrier", "Image"));
  EXPECT_FALSE(registry.Read("Software\\Tivane\\Calendrier", "Créer les taches sans heure"));
  EXPECT_EQ(registry.writeCount(), 15);
}

TEST(LegendTest, LookupsMatchTheColourExactly) {
  Settings s = DefaultSettings(kFolder);
  for (int n = 0; n < kLegendCount; ++n) {
    s.legende[n] = QStringLiteral("L%1").arg(n + 1);
    s.sonnerie[n] = QStringLiteral("S%1").arg(n + 1);
    EXPECT_EQ(LegendNumber(kLegendColours[n]), n + 1) << "colours are distinct";
  }
  EXPECT_EQ(LegendLabel(s, 0x00123456), "");
  EXPECT_EQ(LegendSound(s, 0x00123456), "");
  EXPECT_EQ(LegendLabel(s, 0x80000018), "");
  EXPECT_EQ(LegendLabel(s, 0x00FF0080), "L20");
  EXPECT_EQ(LegendLabel(s, 0x00FFFFFF), "L1");
  EXPECT_EQ(LegendSound(s, 0x00000000), "S14");
  EXPECT_EQ(LegendSound(s, 0x0087D0EF), "S11");
}

}  // namespace
}  // namespace ombrel::app
