#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cstdlib>
#include <memory>

#include "platform/application.h"
#include "platform/internet.h"
#include "platform/message_box.h"
#include "settings/app_storage.h"
#include "temp_dir.h"

namespace {

// The main window reads its settings when it is made and writes them when it goes: each test
// gets an empty settings directory of its own, so no test starts from another's window.
class FreshSettingsPerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    dir_ = std::make_unique<wrenly::testing::TempDir>();
    scoped_ = std::make_unique<wrenly::ScopedSettingsDirectory>(dir_->Path().string());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    scoped_.reset();
    dir_.reset();
  }

 private:
  std::unique_ptr<wrenly::testing::TempDir> dir_;
  std::unique_ptr<wrenly::ScopedSettingsDirectory> scoped_;
};

}  // namespace

// Widget tests need the program's application object and no display: Qt's offscreen platform,
// C locale. A message box that no test expects fails the test instead of waiting for a click.
// The tables read and write their files in the current directory: a test that forgets to give
// them a directory of its own works in an empty one, never in the build tree. The settings file
// likewise lives in a directory of each test's own.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::setlocale(LC_ALL, "C");
  wrenly::InitInternet();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsPerTest);
  wrenly::TApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  wrenly::testing::TempDir workDir;
  wrenly::testing::ScopedCurrentDir inWorkDir(workDir.Path());
  wrenly::MessageBoxRecorder unexpected([](const wrenly::MessageBoxRecord& Box) {
    ADD_FAILURE() << "unexpected message box \"" << Box.Title.toStdString()
                  << "\": " << Box.Text.toStdString();
  });
  return RUN_ALL_TESTS();
}
