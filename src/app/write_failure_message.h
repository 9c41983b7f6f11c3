#pragma once

#include <QString>
#include <functional>

class QWidget;

#include "engine/container/engine_error.h"

namespace ombrel::app {

// What the user is told when a change could not be written to the agenda's
// file: what was not saved, why, and what to do, in French. The file still
// holds everything saved before.
//   what: the change that was lost, as the start of a sentence ("La tâche
//   n'a pas été enregistrée").
QString WriteFailureMessage(const QString& what, engine::WriteFailure cause);

// The reason alone ("le disque est plein").
QString WriteFailureCause(engine::WriteFailure cause);

// Runs write; when the agenda's file refuses it (engine::EngineWriteError),
// shows WriteFailureMessage(lost, cause) as an error over parent and answers
// false. Any other error goes on.
bool WrittenOrTold(const QString& lost, const std::function<void()>& write, QWidget* parent = nullptr);

}  // namespace ombrel::app
