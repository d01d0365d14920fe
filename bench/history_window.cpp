// How long the Sent Messages window takes to open on a history of 10 000 records: the real
// window on Qt's offscreen platform, from show() until its table is filled and painted.
//
//   wrenly_history_window
//
// Prints the median and worst of 11 openings in milliseconds, and the goal.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "history/history_dialog.h"
#include "history/history_file.h"
#include "platform/file_io.h"
#include "settings/app_storage.h"
#include "temp_dir.h"

int main(int argc, char* argv[]) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const wrenly::testing::TempDir dir;
  const std::string path = (dir / "history.csv").string();
  std::string text = std::string(wrenly::kHistoryHeader) + "\r\n";
  for (int i = 0; i < 10000; ++i) {
    text += wrenly::HistoryLine(
        {"2026-12-13T10:02:07+01:00", "CLICKATELL", "44770090" + std::to_string(1000 + i),
         "Ann Lee", "Reminder: your appointment, Tuesday at 10.", "ID: 5b1c", "accepted"});
  }
  wrenly::ReplaceFileContents(path, text);
  wrenly::ScopedSettingsDirectory settings(dir.Path().string());
  wrenly::TAppIniFileStorage storage;
  storage.SetFileName("wrenly.ini");
  std::vector<double> times;
  for (int round = 0; round < 12; ++round) {
    wrenly::THistoryFrm window(path, storage);
    QElapsedTimer clock;
    clock.start();
    window.show();
    window.HistoryView->repaint();
    QApplication::processEvents();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (window.HistoryView->model()->rowCount() != 10000) {
      std::fprintf(stderr, "the window shows %d records\n",
                   window.HistoryView->model()->rowCount());
      return 1;
    }
    if (round > 0) {  // the first warms the fonts and styles up
      times.push_back(ms);
    }
    window.reject();
  }
  std::sort(times.begin(), times.end());
  std::printf("Sent Messages window, 10 000 records: median %.1f ms, worst %.1f ms (goal < 100)\n",
              times[times.size() / 2], times.back());
  return 0;
}
