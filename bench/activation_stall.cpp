// How long the program stops answering when its main window is first activated, which opens
// the address book: the real windows on Qt's offscreen platform, in a directory holding the
// address book to open, with a timer ticking every millisecond to see the gaps.
//
//   wrenly_activation_stall DIRECTORY
//
// Prints the gap around the activation, and the longest gap from the window's showing until a
// second later, in milliseconds: "activation <ms> longest <ms> records <n>".
#include <unistd.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "platform/application.h"

namespace {

// Sees the activation arrive at the window, before the window's own handling of it.
class TActivationWatch : public QObject {
 public:
  explicit TActivationWatch(const QElapsedTimer& Clock) : clock_(Clock) {}
  qint64 ActivatedAtNs = -1;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::WindowActivate && ActivatedAtNs < 0) {
      ActivatedAtNs = clock_.nsecsElapsed();
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  const QElapsedTimer& clock_;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2 || ::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: wrenly_activation_stall DIRECTORY (holding contacts.csv)\n");
    return 2;
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  wrenly::TApplication app(argc, argv);
  wrenly::TProgram program;
  QElapsedTimer clock;
  clock.start();
  TActivationWatch watch(clock);
  program.MainFrm.installEventFilter(&watch);

  // Every tick closes a gap; the one that holds the activation is the activation's stall.
  qint64 lastTickNs = 0;
  qint64 longestNs = 0;
  qint64 activationNs = -1;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longestNs = std::max(longestNs, now - lastTickNs);
    if (watch.ActivatedAtNs >= 0 && activationNs < 0) {
      activationNs = now - lastTickNs;
    }
    lastTickNs = now;
  });
  QTimer::singleShot(0, [&] {
    lastTickNs = clock.nsecsElapsed();
    ticker.start();
    program.Start();
    program.MainFrm.activateWindow();
  });
  QTimer::singleShot(1000, [] { QCoreApplication::exit(0); });
  const int status = QCoreApplication::exec();
  std::printf("activation %.1f longest %.1f records %d\n", static_cast<double>(activationNs) / 1e6,
              static_cast<double>(longestNs) / 1e6,
              program.MainFrm.Tables.ContactsDS.RecordCount());
  program.MainFrm.CloseTables();
  return status;
}
