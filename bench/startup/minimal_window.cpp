// The yardstick for the program's start: an empty Qt window of a given size and nothing else.
// Usage: wrenly_minimal_window WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 3) {
    return 2;
  }
  QWidget window;
  window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
  window.show();
  return QApplication::exec();
}
