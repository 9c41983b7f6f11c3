/*
 * Turns SIGTERM and SIGHUP into the Qt signal sessionEnding. The handler writes one byte to a
 * socket pair, and a QSocketNotifier on the other end reads it in the event loop. The pair is
 * global, so only one object can be used per process.
 */
#include "platform/qt/termination_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace ombrel::platform {
namespace {

int g_pipe[2] = {-1, -1};  // [0] read by the event loop, [1] written by the handler

// Writing a single byte is all the handler does, because write may be called from a signal
// handler.
void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  // If the pair cannot be made, no handler is installed and the signals keep their previous
  // disposition.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls the signal interrupted resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

// The default dispositions come back before the descriptors are closed, so a late signal never
// writes to a closed or reused descriptor.
TerminationSignals::~TerminationSignals() {
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGHUP, SIG_DFL);
  delete m_notifier;
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// One byte is read per activation. Two signals leave two bytes, the notifier fires again, and
// sessionEnding is emitted twice.
void TerminationSignals::OnReadable() {
  char byte = 0;
  [[maybe_unused]] ssize_t ignored = ::read(g_pipe[0], &byte, 1);
  emit sessionEnding();
}

}  // namespace ombrel::platform
