#pragma once

#include <vector>

namespace ombrel::engine {

class TDataSet;

// Connects a dataset to the objects that follow it (a detail cursor's
// master-detail link): each linked client is told when the dataset opens or
// closes and when its current record changes (a move, a post, a cancel, a
// delete, a refresh, a new record).
//
// The source and its dataset may be destroyed in any order, each leaving
// the other; a client removes itself (RemoveClient) before it is destroyed,
// and hears SourceGone when the source goes first. A client's notification
// that re-enters the same source (a circle of links) is not passed on
// again; exceptions of a client pass through to the dataset's caller.
class TDataSource {
 public:
  // What a client of the source implements.
  class TClient {
   public:
    virtual ~TClient() = default;
    // The dataset opened or closed, or the source was given another dataset.
    virtual void ActiveChanged() = 0;
    // The dataset's current record (or its values) changed.
    virtual void RecordChanged() = 0;
    // The source is being destroyed; the client must forget it.
    virtual void SourceGone() = 0;
  };

  explicit TDataSource(TDataSet* dataSet = nullptr);
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  TDataSet* DataSet() const { return dataSet_; }
  // Follows another dataset (nullptr: none); clients hear ActiveChanged.
  void SetDataSet(TDataSet* dataSet);

  void AddClient(TClient* client);
  void RemoveClient(TClient* client);

  // Called by the dataset.
  void NotifyActiveChanged() { Notify(true); }
  void NotifyRecordChanged() { Notify(false); }
  void DataSetGone();  // the dataset is being destroyed

 private:
  void Notify(bool activeChanged);

  TDataSet* dataSet_ = nullptr;
  std::vector<TClient*> clients_;
  bool notifying_ = false;  // guards against a circle of links
};

}  // namespace ombrel::engine
