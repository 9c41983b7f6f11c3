#include "app/engine_dialogs.h"

#include <QPointer>

#include "app/form_build_index.h"
#include "app/message_box.h"
#include "app/pass_dialog.h"
#include "engine/access/vela_dataset.h"
#include "engine/table/table_hooks.h"

namespace ombrel::app {
namespace {

// One index build at a time: the window lives from its start to its finish.
// A build that an error cut short leaves its window to the next start.
void ShowBuildIndexesProgress(const std::string& tableName, double percentDone, bool start, bool finish) {
  static QPointer<TFormBuildIndex> form;
  if (start || form.isNull()) {
    delete form.data();
    form = new TFormBuildIndex(QString::fromStdString(tableName));
    form->show();
  }
  form->SetProgress(percentDone);
  if (finish) delete form.data();
}

}  // namespace

void InstallEngineDialogs() {
  InstallTablePasswordDialog();
  engine::TVelaDataset::SetBuildIndexesDisplay(ShowBuildIndexesProgress);
  engine::TTableHooks::SetCloseErrorHandler(
      [](const std::string& message) { ShowMessage(MessageKind::kError, QString::fromStdString(message)); });
}

}  // namespace ombrel::app
