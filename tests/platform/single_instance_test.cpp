#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "temp_dir.h"

namespace wrenly {
namespace {

using testing::ScopedCurrentDir;
using testing::TempDir;

// Waits, handling events, until Done or five seconds have passed.
template <typename Condition>
bool Eventually(Condition Done) {
  QElapsedTimer waited;
  waited.start();
  while (!Done() && waited.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return Done();
}

TEST(SingleInstance, ALaterStartOnTheSameDirectoryAsksTheFirstToComeForward) {
  TempDir runtime;
  TempDir data;
  TempDir other;
  std::filesystem::create_directory_symlink(data.Path(), other / "link");
  ScopedCurrentDir cwd{other.Path()};

  TSingleInstance first(data.Path().string(), runtime.Path().string());
  int activated = 0;
  first.OnActivate = [&activated] { ++activated; };
  ASSERT_TRUE(first.Claim());
  // The same directory by a link and by a relative path: one name.
  for (const std::string& dir : {(other / "link").string(), std::string("link/.")}) {
    TSingleInstance later(dir, runtime.Path().string());
    EXPECT_EQ(later.Name(), first.Name());
    EXPECT_FALSE(later.Claim()) << dir;
    EXPECT_TRUE(later.Reached()) << dir;
  }
  EXPECT_TRUE(Eventually([&activated] { return activated == 2; })) << activated;

  // Another directory has a program of its own.
  TSingleInstance elsewhere(other.Path().string(), runtime.Path().string());
  EXPECT_NE(elsewhere.Name(), first.Name());
  EXPECT_TRUE(elsewhere.Claim());
}

TEST(SingleInstance, TheNextStartClaimsWhatAnEndedOneHeldEvenWithItsFilesLeft) {
  TempDir runtime;
  TempDir data;
  std::string name;
  {
    TSingleInstance first(data.Path().string(), runtime.Path().string());
    ASSERT_TRUE(first.Claim());
    name = first.Name();
  }
  // A killed program leaves its lock file and socket behind; only the lock counts.
  EXPECT_TRUE(std::filesystem::exists(name + ".lock"));
  TSingleInstance next(data.Path().string(), runtime.Path().string());
  EXPECT_TRUE(next.Claim());
  TSingleInstance later(data.Path().string(), runtime.Path().string());
  EXPECT_FALSE(later.Claim());
  EXPECT_TRUE(later.Reached());
}

}  // namespace
}  // namespace wrenly
