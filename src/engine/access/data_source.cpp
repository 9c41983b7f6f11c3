/*
 * Keeps the two-way link between a dataset and its source, and passes the dataset's notifications
 * on to each registered client. A flag stops re-entry.
 */
#include "engine/access/data_source.h"

#include <algorithm>

#include "engine/access/dataset.h"

namespace ombrel::engine {

TDataSource::TDataSource(TDataSet* dataSet) {
  SetDataSet(dataSet);
}

TDataSource::~TDataSource() {
  if (dataSet_ != nullptr) dataSet_->RemoveDataSource(this);
  // Loops over a copy because a client's SourceGone may call RemoveClient, which changes clients_.
  for (TClient* client : std::vector<TClient*>(clients_)) client->SourceGone();
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  // Setting the same dataset again registers nothing and sends no ActiveChanged.
  if (dataSet == dataSet_) return;
  if (dataSet_ != nullptr) dataSet_->RemoveDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_ != nullptr) dataSet_->AddDataSource(this);
  NotifyActiveChanged();
}

void TDataSource::AddClient(TClient* client) {
  // Adding a client twice keeps one entry, so it hears each notification once.
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void TDataSource::RemoveClient(TClient* client) {
  std::erase(clients_, client);
}

void TDataSource::DataSetGone() {
  dataSet_ = nullptr;
  NotifyActiveChanged();
}

void TDataSource::Notify(bool activeChanged) {
  if (notifying_) return;
  notifying_ = true;
  // The guard clears notifying_ even when a client throws, so later notifications are not blocked.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{notifying_};
  // A client may unlink itself (or others) while it is told.
  for (TClient* client : std::vector<TClient*>(clients_)) {
    // Skips a client that an earlier client removed during this same round.
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) continue;
    activeChanged ? client->ActiveChanged() : client->RecordChanged();
  }
}

}  // namespace ombrel::engine
