#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ombrel::engine {

class TVelaDatabase;

// A session: groups database components and owns the engine lock. The
// default session "Default" always exists. Sessions register in the global
// session list on construction; names compare without regard to case.
//
// Errors (VTblException): 1073 an operation that needs an inactive session,
// 1074 SessionName set while AutoSessionName is on, 1075 a duplicate name,
// 1076 activation without a name, 1078 AutoSessionName on a second session
// of one owner, 1079 a session added to an owner whose session names itself.
//
// Owners are opaque tags of the component that owns sessions, databases and
// cursors (a window); components of one owner share an automatic session
// name.
class TVelaSession {
 public:
  using TNotifyEvent = std::function<void(TVelaSession&)>;
  using TPasswordEvent = std::function<void(TVelaSession&, bool& continueOn)>;

  // owner: the owning component's tag, or nullptr.
  explicit TVelaSession(const void* owner = nullptr);
  ~TVelaSession();  // deactivates; its databases move to the default session
  TVelaSession(const TVelaSession&) = delete;
  TVelaSession& operator=(const TVelaSession&) = delete;

  static TVelaSession& Default();

  bool Active() const { return active_; }
  // Activating raises OnStartup, then 1076 without a name; deactivating
  // frees the temporary databases and closes the others.
  void SetActive(bool active);
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(const std::string& name);
  // The component name; with AutoSessionName it renews the session name.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  const void* Owner() const { return owner_; }
  // On: the session names itself "<Name>_<n>" with the lowest free number n
  // (from 1) and gives that name to every database and cursor of its owner.
  bool AutoSessionName() const { return autoSessionName_; }
  void SetAutoSessionName(bool on);
  // The session of owner that names itself, or nullptr.
  static TVelaSession* AutoNamedSessionOf(const void* owner);
  bool KeepConnections = true;
  TPasswordEvent OnPassword;  // not raised by any operation
  TNotifyEvent OnStartup;

  // Finds (an owner's HandleShared database of that name first, then
  // FindDatabase) or creates a temporary database, opens it and counts the
  // open. A temporary database created here is freed again when opening fails.
  TVelaDatabase* OpenDatabase(const std::string& databaseName, const std::string& databaseFileName,
                              const void* owner = nullptr);
  // Uncounts an open; with no open left and no KeepConnection, closes a
  // developer's database and frees a temporary one.
  void CloseDatabase(TVelaDatabase* database);
  // The first database in registration order whose DatabaseName equals the
  // name (any case); with an empty name, also the file name must be equal.
  TVelaDatabase* FindDatabase(const std::string& databaseName, const std::string& databaseFileName) const;
  const std::vector<TVelaDatabase*>& Databases() const { return databases_; }

  // The engine lock (one re-entrant lock shared by all sessions); the first
  // Lock of a holder activates the session.
  void Lock();
  void Unlock();

  // Registration of database components (done by TVelaDatabase).
  void AddDatabase(TVelaDatabase* database);
  void RemoveDatabase(TVelaDatabase* database);
  // Frees a temporary database owned by this session.
  void FreeTemporary(TVelaDatabase* database);

 private:
  struct DefaultTag {};
  explicit TVelaSession(DefaultTag);
  void Register();
  void ApplyAutoName();

  std::vector<TVelaDatabase*> databases_;               // in registration order
  std::vector<std::unique_ptr<TVelaDatabase>> temporaries_;
  std::string sessionName_;
  std::string name_;                                    // component name
  const void* owner_ = nullptr;
  bool autoSessionName_ = false;
  bool settingAutoName_ = false;                        // the automatic name is being set
  int autoNumber_ = -1;                                 // number taken from the list, -1 none
  bool active_ = false;
  bool isDefault_ = false;
  int lockDepth_ = 0;
};

// The session lock shared by every session.
std::recursive_mutex& SessionLock();

// The global session list.
class TVelaSessionList {
 public:
  // The session of that name (empty: the default session), or nullptr.
  static TVelaSession* FindSession(const std::string& name);
  // The same, raising VTblException 1072 with the name when none has it.
  static TVelaSession& GetSession(const std::string& name);
  static const std::vector<TVelaSession*>& Sessions();

 private:
  friend class TVelaSession;
  static std::vector<TVelaSession*>& List();
  static std::vector<bool>& AutoNumbers();  // auto-name numbers in use
};

}  // namespace ombrel::engine
