/*
 * Tests the options dialog through the OptionsTest fixture. Each test sets app::CurrentSettings()
 * and builds the dialog with Open(), because the open section and every control value are read at
 * creation. It then drives controls by object name with Find, Click, OpenSection and PickInList.
 * Finally it checks what Saved() stored, what host recorded as a preview, and what pickers was
 * asked. Closing by close() or by Escape both save what the controls show. Most controls, and the
 * colour resets, refresh the host's preview from the settings in memory without saving anything.
 */
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "agenda/click_label.h"
#include "agenda/file_name_edit.h"
#include "agenda/legend_row.h"
#include "agenda/options_background.h"
#include "agenda/options_day_panel.h"
#include "agenda/options_general.h"
#include "agenda/options_legends.h"
#include "agenda/options_month_panel.h"
#include "options_fixture.h"
#include "platform/qt/folders.h"

namespace ombrel::agenda::test {
namespace {

using DlgOptionsTest = OptionsTest;

// A setting of every control, none at its default value.
app::Settings EditedSettings(const QString& dataFolder) {
  // Start from the defaults so that fields set nowhere below keep their default value. A field the
  // dialog loads or saves into the wrong place then shows up as a mismatch in the round-trip test.
  app::Settings s = app::DefaultSettings(dataFolder);
  s.lancerAuDemarrage = false;
  s.montrerAuDemarrage = false;
  s.montrerPartielSiVide = false;
  // Expected to check rbBureauMois in the controls test.
  s.bureau = 2;
  s.alerteAnimee = false;
  s.alarmeSonore = false;
  // Read in Monday-to-Sunday order by the ckPlngSemLU..ckPlngSemDI boxes, so the pattern
  // alternates from Monday on.
  s.afficherJour = {true, false, true, false, true, false, true};
  s.semaineCommenceDimanche = true;
  s.image = QStringLiteral("/photos/mer.jpg");
  s.dossierImages = QStringLiteral("/photos/");
  // The swatch for this field reports 0x112233: the high byte is zero in every colour set here.
  s.couleurArrierePlan = 0x00112233;
  // These modes are expected to check rbImageChgWeek and rbImageSelRandom respectively.
  s.modeChangementImage = 3;
  s.modeSelectionImage = 1;
  s.listeCouleurA = 0x00010101;
  s.listeCouleurB = 0x00020202;
  s.listeCouleurC = 0x00030303;
  s.listeCouleurD = 0x00040404;
  s.listeCouleurTexte = 0x00050505;
  s.listeCouleurFerie = 0x00060606;
  s.listeCouleurFond = 0x00070707;
  s.listeTaillePolice = 12;
  s.planningCouleurBord = 0x00101010;
  s.planningCouleurBordAujourdhui = 0x00111111;
  s.planningCouleurBordVacances = 0x00121212;
  s.planningCouleurDate = 0x00131313;
  s.planningCouleurDateFerie = 0x00141414;
  s.planningCouleurFond = 0x00151515;
  s.planningCouleurFondVacances = 0x00161616;
  s.planningCouleurFondAujourdhui = 0x00171717;
  s.planningCouleurTexte = 0x00181818;
  s.couleursInversees = true;
  // Expected to show as rbPlngIntOccAuj.
  s.modeTransparenceCases = 3;
  s.planningTaillePolice = 10;
  s.planningTaillePoliceInterieure = 9;
  // Legend rows are numbered from 1 in control names: row 7 (edLegendeLib7) shows legende[6], and
  // row 20 (edLegendeSon20) shows sonnerie[19].
  for (int i = 0; i < app::kLegendCount; ++i) {
    s.legende[i] = QStringLiteral("Légende n°%1").arg(i + 1);
    s.sonnerie[i] = QStringLiteral("/sons/%1.wav").arg(i + 1);
  }
  // Equals the background section's tag, so a dialog built from these settings opens that section.
  s.preference = 334;
  s.creerLesTachesSansHeure = true;
  return s;
}

TEST_F(DlgOptionsTest, OpensWithTheFixedHeaderAndFiveSectionsInOrder) {
  auto dlg = Open();
  EXPECT_EQ(dlg->windowTitle(), "Préférences");
  EXPECT_EQ(
      dlg->header()->text(),
      "Définissez ici le comportement, les images, les couleurs et les sons de votre agenda !\nCliquez sur "
      "les \"+\" pour accéder aux rubriques, et sur \"valeurs par défaut\" pour revenir à la configuration "
      "d'origine.");
  // Titles and tags in display order. The tag is also the lowest height an open section may have,
  // as the next two tests check.
  const struct {
    const char* title;
    int tag;
  } expected[] = {{"Général", 330},
                  {"Légende des tâches", 380},
                  {"Panneau \"journée\"", 170},
                  {"Panneau \"mois\"", 275},
                  {"Image de fond", 334}};
  // sections() is indexed in the same order as the table above.
  for (int i = 0; i < 5; ++i) {
    TOptionsSection* section = dlg->sections()[i];
    EXPECT_EQ(section->caption()->text(), QString::fromUtf8(expected[i].title));
    EXPECT_EQ(section->tag(), expected[i].tag);
    EXPECT_EQ(section->resetLink()->text(), "Valeurs par défaut");
    EXPECT_EQ(section->resetLink()->toolTip(), "Revenir aux valeurs d'origine");
  }
  // The automatic start's caption is mini-HTML: a line break, then italics.
  const QString autoStart = Find<QLabel>(*dlg, "lbAutoStart")->text();
  // Checked with contains because the caption carries more text before this fragment.
  EXPECT_TRUE(autoStart.contains("Windows<br><i>Indispensable au fonctionnement des alertes !</i>"))
      << autoStart.toStdString();
  EXPECT_EQ(
      Find<QCheckBox>(*dlg, "ckReduit")->toolTip(),
      "Le Calendrier ne sera pas visible au démarrage de Windows.\nVous pouvez l'afficher à tout moment en "
      "cliquant sur l'icone du bureau, ou sur celle qui se trouve à côté de l'horloge.");
  // In a Qt button text "&&" is a literal ampersand, while a single "&" would mark a keyboard
  // shortcut.
  EXPECT_EQ(Find<QRadioButton>(*dlg, "rbPlngIntOccAuj")->text(), "colorer les cases occupées && aujourdhui");
}

// Which section is open at creation: the one whose tag is "Preference".
struct OpenedCase {
  // Used only to name the instance in test names and failure output.
  const char* name;
  int preference;
  // Index of the section expected to be open, not its tag.
  int opened;  // index of the section
};
// Lets gtest print just the case name instead of the raw bytes of the struct.
void PrintTo(const OpenedCase& c, std::ostream* out) {
  *out << c.name;
}

class OpenedSectionTest : public OptionsTest, public ::testing::WithParamInterface<OpenedCase> {};

TEST_P(OpenedSectionTest, OnlyThePreferredSectionIsOpenTheOthersShowTheirTitle) {
  // Must be set before Open(), since the section to open is chosen when the dialog is built.
  app::CurrentSettings().preference = GetParam().preference;
  auto dlg = Open();
  // A closed section is its title bar plus one border above and one below. It is measured on the
  // general section, so every title bar is taken to have that height.
  const int collapsed = dlg->general()->titleBar()->height() + 2 * TOptionsSection::kBorderWidth;
  for (int i = 0; i < 5; ++i) {
    TOptionsSection* section = dlg->sections()[i];
    SCOPED_TRACE(section->objectName().toStdString());
    if (i == GetParam().opened) {
      EXPECT_TRUE(section->isOpen());
      EXPECT_TRUE(section->toggleButton()->isChecked());
      EXPECT_EQ(section->height(), section->OpenHeight());
      // The tag is a floor on the open height.
      EXPECT_GE(section->height(), section->tag());
    } else {
      EXPECT_FALSE(section->isOpen());
      EXPECT_FALSE(section->toggleButton()->isChecked());
      EXPECT_EQ(section->height(), collapsed);
    }
  }
  // The scroll position is 0 even when a lower section is the open one.
  EXPECT_EQ(dlg->scrollArea()->verticalScrollBar()->value(), 0);  // the general section's title in view
}

// Preference 0 and 999 match no tag and fall back to the first section. 330 is the general
// section's own tag and gives the same result.
INSTANTIATE_TEST_SUITE_P(, OpenedSectionTest,
                         ::testing::Values(OpenedCase{"Nothing", 0, 0}, OpenedCase{"General", 330, 0},
                                           OpenedCase{"Legends", 380, 1}, OpenedCase{"DayPanel", 170, 2},
                                           OpenedCase{"MonthPanel", 275, 3}, OpenedCase{"Background", 334, 4},
                                           OpenedCase{"Unknown", 999, 0}),
                         [](const auto& info) { return info.param.name; });

// Example: with a tag of 330 and the lowest visible control ending at y 300, the section is
// max(330, 300 + kBelowControls) high.
TEST_F(DlgOptionsTest, OpenHeightFitsTheLowestControlOrTheTag) {
  auto dlg = Open();
  for (TOptionsSection* section : dlg->sections()) {
    // Opened first, because the controls of a closed section are not visible to it and would be
    // skipped.
    OpenSection(section);
    SCOPED_TRACE(section->objectName().toStdString());
    int lowest = 0;
    for (QWidget* control : section->findChildren<QWidget*>()) {
      // Hidden controls are ignored so they cannot stretch the section.
      if (!control->isVisibleTo(section)) continue;
      // mapTo converts the control's bottom edge into section coordinates, which also places
      // controls nested in inner widgets.
      lowest = std::max(lowest, control->mapTo(section, QPoint(0, control->height())).y());
    }
    EXPECT_EQ(section->height(), std::max(section->tag(), lowest + TOptionsSection::kBelowControls));
  }
}

TEST_F(DlgOptionsTest, ATitleClickOpensOrClosesItsSectionAndTheNextOpeningShowsTheSectionClickedLast) {
  auto dlg = Open();
  TOptionsSection* legends = dlg->legends();
  TOptionsSection* month = dlg->monthPanel();
  // Opening legends closes the general section and records the legends tag, 380, in the settings
  // in memory at once.
  Click(legends->toggleButton());
  EXPECT_TRUE(legends->isOpen());
  EXPECT_FALSE(dlg->general()->isOpen());
  EXPECT_EQ(app::CurrentSettings().preference, 380);

  // The caption toggles too. Opening one section closes the one that was open.
  Click(month->caption());
  EXPECT_TRUE(month->isOpen());
  EXPECT_FALSE(legends->isOpen());
  EXPECT_FALSE(legends->toggleButton()->isChecked());
  // A click in the middle of an open section's title bar closes it. Preference keeps 275 even
  // though no section is open afterwards.
  QTest::mouseClick(month->titleBar(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(month->titleBar()->width() / 2, 5));
  EXPECT_FALSE(month->isOpen());
  for (TOptionsSection* section : dlg->sections()) EXPECT_FALSE(section->isOpen());
  EXPECT_EQ(app::CurrentSettings().preference, 275);

  // Escape saves, so the next dialog reopens the section clicked last.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_EQ(Saved().preference, 275);
  auto again = Open();
  EXPECT_TRUE(again->monthPanel()->isOpen());
  EXPECT_FALSE(again->general()->isOpen());
}

TEST_F(DlgOptionsTest, ControlsShowEverySettingAndClosingSavesWhatTheyShow) {
  const app::Settings edited = EditedSettings(dataFolder);
  // Loaded before Open() because the controls take their values at creation.
  app::CurrentSettings() = edited;
  auto dlg = Open();

  // Derived from EditedSettings. ckReduit is checked because montrerAuDemarrage is false, so that
  // box shows the inverse of its setting. The seven ckPlngSem boxes follow afficherJour.
  const struct {
    const char* name;
    bool checked;
  } boxes[] = {{"ckAutoStart", false},       {"ckReduit", true},
               {"rbBureauMois", true},       {"ckBureauPartielVide", false},
               {"ckAlarmeAnimation", false}, {"ckAlarmeSonore", false},
               {"ckNoTime", true},           {"ckPlngSemLU", true},
               {"ckPlngSemMA", false},       {"ckPlngSemME", true},
               {"ckPlngSemJE", false},       {"ckPlngSemVE", true},
               {"ckPlngSemSA", false},       {"ckPlngSemDI", true},
               {"ckPlngDimanche", true},     {"ckPlngBordInv", true},
               {"rbPlngIntOccAuj", true},    {"rbImageDossier", true},
               {"rbImageChgWeek", true},     {"rbImageSelRandom", true}};
  for (const auto& box : boxes)
    EXPECT_EQ(Find<QAbstractButton>(*dlg, box.name)->isChecked(), box.checked) << box.name;
  // Each swatch reports its setting with the zero high byte dropped, for example 0x00010101 as
  // 0x010101.
  const struct {
    const char* name;
    app::ColourValue value;
  } swatches[] = {
      {"csListeCoulA", 0x010101},      {"csListeCoulB", 0x020202},      {"csListeCoulC", 0x030303},
      {"csListeCoulD", 0x040404},      {"csListeCoulTexte", 0x050505},  {"csListeCoulFerie", 0x060606},
      {"csListeCoulFond", 0x070707},   {"csPlngCoulBord", 0x101010},    {"csPlngCoulBordAuj", 0x111111},
      {"csPlngCoulBordVac", 0x121212}, {"csPlngCoulDate", 0x131313},    {"csPlngCoulDateFer", 0x141414},
      {"csPlngCoulFond", 0x151515},    {"csPlngCoulFondVac", 0x161616}, {"csPlngCoulFondAuj", 0x171717},
      {"csPlngCoulTexte", 0x181818},   {"csImageFond", 0x112233}};
  for (const auto& swatch : swatches)
    EXPECT_EQ(Find<TColourSwatch>(*dlg, swatch.name)->value(), swatch.value) << swatch.name;
  // The size lists hold the numbers as text entries.
  EXPECT_EQ(Find<QComboBox>(*dlg, "cbListeSize")->currentText(), "12");
  EXPECT_EQ(Find<QComboBox>(*dlg, "cbPlngSize")->currentText(), "10");
  EXPECT_EQ(Find<QComboBox>(*dlg, "cbPlngSizeInt")->currentText(), "9");
  EXPECT_EQ(Find<QLineEdit>(*dlg, "edLegendeLib7")->text(), "Légende n°7");
  EXPECT_EQ(Find<TFileNameEdit>(*dlg, "edLegendeSon20")->text(), "/sons/20.wav");
  EXPECT_EQ(Find<TFileNameEdit>(*dlg, "fnImageDossier")->text(), "/photos/");
  EXPECT_TRUE(dlg->background()->isOpen());
  // Filling the controls at creation must not refresh the host.
  EXPECT_TRUE(host.calls.isEmpty()) << "no preview while the dialog is being filled";

  // close() saves just as Escape does. Equality with edited means every field round-trips
  // unchanged.
  dlg->close();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(app::CurrentSettings(), edited);
  EXPECT_EQ(Saved(), edited);
}

TEST_F(DlgOptionsTest, EscapeClosesAndKeepsEveryChange) {
  // Queued replies: the first colour request returns this colour, and the first file request
  // returns sound.
  pickers.colours = {QColor(0x12, 0x34, 0x56)};
  const QString sound = QString::fromStdString(dir.file("cloche.wav"));
  pickers.files = {sound};
  auto dlg = Open();
  Click(Find<QCheckBox>(*dlg, "ckAlarmeSonore"));
  // This radio stores bureau 1.
  Click(Find<QRadioButton>(*dlg, "rbBureauJour"));
  Click(Find<QCheckBox>(*dlg, "ckReduit"));
  OpenSection(dlg->legends());
  QTest::keyClicks(Find<QLineEdit>(*dlg, "edLegendeLib3"), "Travail");
  Click(Find<TFileNameEdit>(*dlg, "edLegendeSon3")->browseButton());
  OpenSection(dlg->dayPanel());
  // The picker's reply QColor(0x12, 0x34, 0x56) is stored as 0x00563412: red in the low byte and
  // blue in the third byte.
  Click(Find<TColourSwatch>(*dlg, "csListeCoulA")->box());
  OpenSection(dlg->monthPanel());
  PickInList(Find<QComboBox>(*dlg, "cbPlngSize"), "11");
  // Stores modeTransparenceCases 0.
  Click(Find<QRadioButton>(*dlg, "rbPlngIntTrsp"));

  // Escape accepts the dialog and keeps every change rather than discarding them.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  const app::Settings saved = Saved();
  EXPECT_FALSE(saved.alarmeSonore);
  EXPECT_EQ(saved.bureau, 1);
  EXPECT_FALSE(saved.montrerAuDemarrage);
  EXPECT_EQ(saved.legende[2], "Travail");
  EXPECT_EQ(saved.sonnerie[2], sound);
  EXPECT_EQ(saved.listeCouleurA, 0x00563412u);
  EXPECT_EQ(saved.planningTaillePolice, 11);
  EXPECT_EQ(saved.modeTransparenceCases, 0);
  // The month panel was the last section opened, so its tag is saved.
  EXPECT_EQ(saved.preference, 275);
  // The file request carries the filter text and starts in the user's Documents folder. The colour
  // request carries the swatch's colour as #rrggbb before the change.
  EXPECT_EQ(pickers.requests,
            QStringList(
                {"file Fichiers son (*.wav) in " + platform::Folders::User().Documents(), "colour #0080ff"}));
}

// Each size list shows the entry of its setting, "8" when it offers none,
// and stores the number shown.
struct SizeCase {
  const char* list;
  // A pointer to member, so one test body reads and writes whichever size field the case names.
  int32_t app::Settings::*setting;
};
void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.list;
}

class SizeListTest : public OptionsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeListTest, ASizeTheListDoesNotOfferShowsEightAndIsSavedAsEight) {
  // 20, 6 and 0 all lie outside the 7..14 list, so each one shows "8" and is saved as 8 on close.
  for (const int size : {20, 6, 0}) {
    // CurrentSettings() is not reset between rounds; each round overwrites this field before
    // opening.
    app::CurrentSettings().*GetParam().setting = size;
    auto dlg = Open();
    EXPECT_EQ(Find<QComboBox>(*dlg, GetParam().list)->currentText(), "8") << size;
    dlg->close();
    EXPECT_EQ(Saved().*GetParam().setting, 8) << size;
  }
  // 14 is the last entry, so the upper end is offered.
  app::CurrentSettings().*GetParam().setting = 14;
  auto dlg = Open();
  QComboBox* list = Find<QComboBox>(*dlg, GetParam().list);
  EXPECT_EQ(list->currentText(), "14");
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  EXPECT_EQ(entries, QStringList({"7", "8", "9", "10", "11", "12", "13", "14"}));
}

// The list's object name doubles as the test name suffix.
INSTANTIATE_TEST_SUITE_P(, SizeListTest,
                         ::testing::Values(SizeCase{"cbListeSize", &app::Settings::listeTaillePolice},
                                           SizeCase{"cbPlngSize", &app::Settings::planningTaillePolice},
                                           SizeCase{"cbPlngSizeInt",
                                                    &app::Settings::planningTaillePoliceInterieure}),
                         [](const auto& info) { return std::string(info.param.list); });

// Each case gives a stored value, the radio expected to be checked, and the value saved on close.
// For bureau, 7 and -1 fall back to rbBureauNon and save 0. For modeTransparenceCases, 9 and -1
// fall back to rbPlngIntAll and save 4.
TEST_F(DlgOptionsTest, OutOfRangeModesShowTheirFallbackAndAreSavedAsIt) {
  const struct {
    int32_t app::Settings::*setting;
    int32_t value;
    const char* shown;
    int32_t saved;
  } cases[] = {
      {&app::Settings::bureau, 0, "rbBureauNon", 0},
      {&app::Settings::bureau, 1, "rbBureauJour", 1},
      {&app::Settings::bureau, 7, "rbBureauNon", 0},
      {&app::Settings::bureau, -1, "rbBureauNon", 0},
      {&app::Settings::modeTransparenceCases, 0, "rbPlngIntTrsp", 0},
      {&app::Settings::modeTransparenceCases, 1, "rbPlngIntAuj", 1},
      {&app::Settings::modeTransparenceCases, 2, "rbPlngIntOcc", 2},
      {&app::Settings::modeTransparenceCases, 4, "rbPlngIntAll", 4},
      {&app::Settings::modeTransparenceCases, 9, "rbPlngIntAll", 4},
      {&app::Settings::modeTransparenceCases, -1, "rbPlngIntAll", 4},
  };
  for (const auto& c : cases) {
    // Reset every round, because the previous round's close saved and may have rewritten the
    // settings in memory.
    app::CurrentSettings() = app::DefaultSettings(dataFolder);
    app::CurrentSettings().*c.setting = c.value;
    auto dlg = Open();
    EXPECT_TRUE(Find<QRadioButton>(*dlg, c.shown)->isChecked()) << c.shown << " for " << c.value;
    dlg->close();
    EXPECT_EQ(Saved().*c.setting, c.saved) << c.shown << " for " << c.value;
  }
}

// The automatic start box changes the session's autostart entry only when
// it was changed.
TEST_F(DlgOptionsTest, TheAutostartEntryFollowsTheBoxOnlyWhenTheBoxChanged) {
  // Works on the fixture's autostart folder, so the test reads and writes the entry directly.
  platform::Autostart autostart(autostartFolder);
  const struct {
    const char* name;
    bool setting;
    const char* entryBefore;  // nullptr: none
    int clicks;
    const char* entryAfter;
  } cases[] = {
      {"unchecked removes the entry", true, "/opt/ombrel/OmbrelDesk", 1, nullptr},
      {"checked writes it back", false, nullptr, 1, "/opt/ombrel/OmbrelDesk"},
      {"left alone keeps another path", true, "/ailleurs/OmbrelDesk", 0, "/ailleurs/OmbrelDesk"},
      {"left alone writes none", true, nullptr, 0, nullptr},
      {"left alone keeps the entry of an unchecked box", false, "/ailleurs/OmbrelDesk", 0,
       "/ailleurs/OmbrelDesk"},
      {"unchecked then checked is unchanged", true, "/ailleurs/OmbrelDesk", 2, "/ailleurs/OmbrelDesk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Remove, then an optional Write, gives each case a known starting entry.
    autostart.Remove("OmbrelDesk");
    if (c.entryBefore != nullptr) autostart.Write("OmbrelDesk", c.entryBefore);
    app::CurrentSettings().lancerAuDemarrage = c.setting;
    auto dlg = Open();
    // Two clicks bring the box back to its first state, which counts as unchanged, so an entry
    // pointing elsewhere is kept.
    for (int i = 0; i < c.clicks; ++i) Click(Find<QCheckBox>(*dlg, "ckAutoStart"));
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    // Read returns an empty string when there is no entry.
    EXPECT_EQ(autostart.Read("OmbrelDesk"), c.entryAfter != nullptr ? c.entryAfter : "");
    // The setting flips only on an odd click count. For example, true with 2 clicks saves true.
    EXPECT_EQ(Saved().lancerAuDemarrage, c.setting != (c.clicks % 2 == 1));
  }
}

TEST_F(DlgOptionsTest, AnAutostartEntryThatCannotBeWrittenIsIgnoredAndTheSettingsAreSaved) {
  // A plain file at the folder's path makes any write of the entry fail.
  std::ofstream(autostartFolder) << "not a folder";
  app::CurrentSettings().lancerAuDemarrage = false;
  auto dlg = Open();
  Click(Find<QCheckBox>(*dlg, "ckAutoStart"));
  Click(Find<QCheckBox>(*dlg, "ckNoTime"));
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_TRUE(Saved().lancerAuDemarrage);
  EXPECT_TRUE(Saved().creerLesTachesSansHeure);
  // The failed entry write shows no message, and the other settings are still saved.
  EXPECT_TRUE(messages.Lines().isEmpty());
}

TEST_F(DlgOptionsTest, PlayButtonsShowForExistingSoundsAndPlayTheirFile) {
  const QString bell = QString::fromStdString(dir.file("cloche.wav"));
  // The play button depends only on the file existing, so any content will do.
  std::ofstream(bell.toStdString()) << "RIFF";
  app::CurrentSettings().sonnerie[0] = bell;
  // A path that does not exist keeps its row's play button hidden.
  app::CurrentSettings().sonnerie[1] = bell + ".absent";
  // Opens the legends section so that its play buttons can be visible.
  app::CurrentSettings().preference = 380;
  auto dlg = Open();
  // Opening the dialog plays nothing.
  EXPECT_TRUE(sound->calls().empty());
  EXPECT_TRUE(Find<QToolButton>(*dlg, "btnPlay1")->isVisible());
  EXPECT_FALSE(Find<QToolButton>(*dlg, "btnPlay2")->isVisible());

  QLineEdit* second = Find<TFileNameEdit>(*dlg, "edLegendeSon2")->edit();
  second->selectAll();
  // The typed path replaces the selection, and the button's visibility follows each edit.
  QTest::keyClicks(second, bell);
  EXPECT_TRUE(Find<QToolButton>(*dlg, "btnPlay2")->isVisible());
  // Removing the last character leaves a path that does not exist, which hides the button again.
  QTest::keyClick(second, Qt::Key_Backspace);
  EXPECT_FALSE(Find<QToolButton>(*dlg, "btnPlay2")->isVisible());

  Click(Find<QToolButton>(*dlg, "btnPlay1"));
  EXPECT_EQ(sound->calls(), std::vector<std::string>{"play " + bell.toStdString()});
}

TEST_F(DlgOptionsTest, LegendsResetGivesEverySoundTheDataFolderBellAndKeepsTheLabels) {
  app::Settings edited = EditedSettings(dataFolder);
  edited.preference = 380;
  app::CurrentSettings() = edited;
  auto dlg = Open();
  Click(dlg->legends()->resetLink());
  for (int n = 1; n <= app::kLegendCount; ++n) {
    // The reset joins dataFolder and the file name with no separator added.
    EXPECT_EQ(dlg->legends()->row(n)->sound(), dataFolder + "Ding Dong.wav") << n;
    EXPECT_EQ(dlg->legends()->row(n)->label(), edited.legende[n - 1]) << n;
  }
  // The legends reset refreshes no preview, unlike the colour resets.
  EXPECT_TRUE(host.calls.isEmpty());
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  const app::Settings saved = Saved();
  EXPECT_EQ(saved.legende, edited.legende);
  // Escape saves the reset sounds along with the labels that were kept.
  for (const QString& sound : saved.sonnerie) EXPECT_EQ(sound, dataFolder + "Ding Dong.wav");
}

TEST_F(DlgOptionsTest, GeneralResetChecksTheStartAndAlarmBoxesAndLeavesTheRest) {
  app::CurrentSettings() = EditedSettings(dataFolder);
  auto dlg = Open();
  OpenSection(dlg->general());
  Click(dlg->general()->resetLink());
  // After the reset rbBureauNon is the checked radio, and the start and alarm boxes are checked.
  for (const char* name : {"ckAutoStart", "ckReduit", "rbBureauNon", "ckAlarmeAnimation", "ckAlarmeSonore"})
    EXPECT_TRUE(Find<QAbstractButton>(*dlg, name)->isChecked()) << name;
  // Other general boxes keep the values from EditedSettings, and the month panel's day boxes are
  // untouched.
  EXPECT_FALSE(Find<QCheckBox>(*dlg, "ckBureauPartielVide")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(*dlg, "ckNoTime")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(*dlg, "ckPlngSemMA")->isChecked());
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(DlgOptionsTest, MonthPanelResetRestoresItsColoursAndChecksTheSevenWeekDays) {
  app::CurrentSettings() = EditedSettings(dataFolder);
  auto dlg = Open();
  OpenSection(dlg->monthPanel());
  Click(dlg->monthPanel()->resetLink());
  // previewed holds the settings the host received at its last refresh.
  const app::Settings& p = host.previewed;
  // A single refresh for the whole reset, not one per control.
  EXPECT_EQ(host.calls, QStringList{"refresh"});
  EXPECT_EQ(p.afficherJour, (std::array<bool, 7>{true, true, true, true, true, true, true}));
  EXPECT_FALSE(p.couleursInversees);
  EXPECT_EQ(p.modeTransparenceCases, 2);
  EXPECT_EQ(p.planningCouleurBord, 0x00FFFFFFu);
  EXPECT_EQ(p.planningCouleurBordAujourdhui, 0x000000FFu);
  EXPECT_EQ(p.planningCouleurBordVacances, 0x0000FF00u);
  EXPECT_EQ(p.planningCouleurFond, 0x80000018u);
  EXPECT_EQ(p.planningCouleurFondVacances, 13689040u);
  EXPECT_EQ(p.planningCouleurFondAujourdhui, 0x0000FFFFu);
  EXPECT_EQ(p.planningCouleurDate, 0x00FFFFFFu);
  EXPECT_EQ(p.planningCouleurDateFerie, 0x000000FFu);
  EXPECT_EQ(p.planningCouleurTexte, 0x00000000u);
  // Font sizes keep the values from EditedSettings.
  EXPECT_EQ(p.planningTaillePolice, 10) << "sizes stay";
  EXPECT_EQ(p.planningTaillePoliceInterieure, 9);
}

TEST_F(DlgOptionsTest, DayPanelResetRestoresTheSevenColoursAndPreviews) {
  app::CurrentSettings() = EditedSettings(dataFolder);
  auto dlg = Open();
  OpenSection(dlg->dayPanel());
  Click(dlg->dayPanel()->resetLink());
  const app::Settings& p = host.previewed;
  EXPECT_EQ(host.calls, QStringList{"refresh"});
  EXPECT_EQ(p.listeCouleurA, 16744448u);
  EXPECT_EQ(p.listeCouleurB, 16769231u);
  EXPECT_EQ(p.listeCouleurC, 12632256u);
  EXPECT_EQ(p.listeCouleurD, 0x00FFFFFFu);
  EXPECT_EQ(p.listeCouleurTexte, 0u);
  EXPECT_EQ(p.listeCouleurFerie, 255u);
  EXPECT_EQ(p.listeCouleurFond, 0x00FFFFFFu);
  EXPECT_EQ(p.listeTaillePolice, 12);
}

// The main window previews a change at once, from the settings in memory,
// without saving them and without the start-up items.
TEST_F(DlgOptionsTest, PreviewedChangesReachTheSettingsInMemoryButNotTheRegistry) {
  // The first colour request answers green. The second answers nullopt, which acts as a cancel.
  pickers.colours = {QColor(Qt::green), std::nullopt};
  auto dlg = Open();
  Click(Find<QCheckBox>(*dlg, "ckReduit"));
  Click(Find<QCheckBox>(*dlg, "ckAutoStart"));
  Click(Find<QCheckBox>(*dlg, "ckNoTime"));
  // The start-up boxes and ckNoTime change the settings in memory without refreshing.
  EXPECT_TRUE(host.calls.isEmpty()) << "these boxes are not previewed";

  // afficherJour[1] is the Tuesday entry.
  Click(Find<QCheckBox>(*dlg, "ckPlngSemMA"));
  EXPECT_EQ(host.calls, QStringList{"refresh"});
  EXPECT_FALSE(host.previewed.afficherJour[1]);
  // The preview also carries the earlier ckNoTime change.
  EXPECT_TRUE(host.previewed.creerLesTachesSansHeure);
  // Start-up items are left out of the preview, so they keep their values from before the clicks
  // above.
  EXPECT_TRUE(host.previewed.montrerAuDemarrage) << "a start-up item";
  EXPECT_TRUE(host.previewed.lancerAuDemarrage) << "a start-up item";
  Click(Find<QCheckBox>(*dlg, "ckPlngDimanche"));
  EXPECT_TRUE(host.previewed.semaineCommenceDimanche);

  OpenSection(dlg->monthPanel());
  Click(Find<TColourSwatch>(*dlg, "csPlngCoulTexte")->box());
  // QColor(Qt::green) is stored as 0x0000FF00.
  EXPECT_EQ(host.previewed.planningCouleurTexte, 0x0000FF00u);
  Click(Find<TColourSwatch>(*dlg, "csPlngCoulDate")->caption());
  EXPECT_EQ(Find<TColourSwatch>(*dlg, "csPlngCoulDate")->value(), 0x00FFFFFFu) << "cancelled";
  // Three refreshes so far: ckPlngSemMA, ckPlngDimanche and the text colour.
  EXPECT_EQ(host.calls.size(), 3) << "nothing to preview after a cancel";
  PickInList(Find<QComboBox>(*dlg, "cbPlngSizeInt"), "13");
  EXPECT_EQ(host.previewed.planningTaillePoliceInterieure, 13);
  Click(Find<QCheckBox>(*dlg, "ckPlngBordInv"));
  EXPECT_TRUE(host.previewed.couleursInversees);
  // Each request carries the swatch's colour at the time: black for the text and white for the
  // date.
  EXPECT_EQ(pickers.requests, QStringList({"colour #000000", "colour #ffffff"}));
  // Nothing reaches the stored settings until the dialog closes.
  EXPECT_FALSE(SettingsKeySaved());
  EXPECT_TRUE(sound->calls().empty());
}

}  // namespace
}  // namespace ombrel::agenda::test
