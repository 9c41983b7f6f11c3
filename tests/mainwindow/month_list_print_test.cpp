/*
 * Prints one month's task list through TMonthListPrint with a printer double: when a default
 * printer exists the list goes through it, here into a PDF whose text and page count are read
 * back; when none exists the user is warned and the list is saved as a PDF in the documents
 * folder. The fixture fills one month with a timed task, an untimed task and 80 lines on a single
 * day, which the test expects to need two pages.
 */
#include "mainwindow/month_list_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPrinter>

#include "agenda/memory_agenda.h"
#include "app/printers.h"
#include "pdf_tools.h"
#include "platform/qt/folders.h"
#include "support/message_log.h"
#include "support/qt_print_to.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

// A "printer" that writes a PDF file, or no printer at all.
class PrintersDouble : public app::Printers {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override {
    // An empty output stands for no printer installed; otherwise a high-resolution printer writes
    // PDF to that file, and the caller owns it.
    if (output.isEmpty()) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(output);
    return printer;
  }

  QString output;  // empty: no printer installed
};

class MonthListPrintTest : public ::testing::Test {
 protected:
  MonthListPrintTest() {
    // The no-printer path writes into this folder, so it must exist.
    QDir().mkpath(folders.Documents());
    const app::DateValue first = app::EncodeDate(2010, 2, 1);
    // 9.5 / 24 of a day, printed as 09:30.
    agenda.AddTask({0, first, 9.5 / 24, QStringLiteral("Réunion"), 0, -1, 0, 0});
    agenda.AddTask({0, app::EncodeDate(2010, 2, 14), 0, QStringLiteral("Saint-Valentin"), 0, -1, 0, 0});
    // Eighty tasks on the month's 21st day.
    for (int i = 0; i < 80; ++i) agenda.AddTask({0, first + 20, 0, QStringLiteral("Ligne %1").arg(i), 0, -1, 0, 0});
  }

  ombrel::test::MessageLog messages;
  ombrel::test::TempDir root;
  // All folders live under the temporary root, so the fallback PDF lands there.
  platform::FixedFolders folders{QString::fromStdString(root.path().string())};
  agenda::MemoryAgenda agenda;
  PrintersDouble printers;
  // Declared last, so the agenda, printers and folders it uses are built before it.
  TMonthListPrint print{agenda, printers, folders};
};

TEST_F(MonthListPrintTest, TheListGoesToTheDefaultPrinterOverAsManyPagesAsItNeeds) {
  printers.output = QString::fromStdString(root.file("imprimante.pdf"));
  print.PrintMonthTasks(app::EncodeDate(2010, 2, 14));
  // With a printer there is nothing to tell the user.
  EXPECT_TRUE(messages.Lines().isEmpty());
  const QString text = test::PdfText(printers.output);
  for (const char* expected : {"MOIS DE FÉVRIER 2010", "LUNDI 1", "09:30 Réunion", "DIMANCHE 14", "Ligne 79"}) {
    EXPECT_TRUE(text.contains(expected)) << expected << " not in\n" << text.toStdString();
  }
  // A '<' in the text would mean the markup was printed as letters instead of being applied.
  EXPECT_FALSE(text.contains("<")) << "the markup is drawn, not shown";
  EXPECT_TRUE(test::PdfInfo(printers.output).contains("Pages:           2\n"));
}

TEST_F(MonthListPrintTest, WithoutAPrinterTheUserIsToldAndTheListBecomesAPdfInTheDocuments) {
  print.PrintMonthTasks(app::EncodeDate(2010, 2, 14));
  const QString pdf = folders.Documents() + "/Liste des tâches - Février 2010.pdf";
  // The PDF name depends only on the month: another day of it gives the same path.
  EXPECT_EQ(print.PdfPath(app::EncodeDate(2010, 2, 3)), pdf);
  EXPECT_EQ(messages.Lines(),
            (QStringList{"warning\tAucune imprimante n'est installée : la liste des tâches du mois ne peut pas être "
                         "imprimée.\\nSouhaitez-vous l'enregistrer dans un fichier PDF de vos documents ?",
                         "information\tLa liste des tâches du mois a été enregistrée dans :\\n" + pdf}));
  EXPECT_TRUE(test::PdfText(pdf).contains("MOIS DE FÉVRIER 2010"));
}

}  // namespace
}  // namespace ombrel::mainwindow
