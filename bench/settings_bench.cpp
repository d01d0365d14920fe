// A save of the main window's settings (19 values, each a re-read and a whole safe rewrite of
// the file) on a file of a few dozen lines, against the floor of one plain write of that file,
// and against the same 19 writes with each replacement synced.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fake_stored_form.h"
#include "settings/app_storage.h"
#include "settings/form_storage.h"

namespace wrenly {
namespace {

namespace fs = std::filesystem;

// The main window's storage as the program configures it, on wrenly.ini in the settings
// directory, read once as at start-up.
struct MainFrmStorage {
  MainFrmStorage() {
    ConfigureMainFrmStorage(Store, Storage);
    Storage.Loaded();
  }
  TAppIniFileStorage Store;
  testing::FakeStoredForm Window;
  TFormStorage Storage{Window};
};

// A settings directory holding a file of the 19 keys and a few more lines, as after some runs
// at two screen sizes; removed at exit.
class SettingsDir {
 public:
  SettingsDir() {
    std::string pattern = (fs::temp_directory_path() / "wrenly-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary directory");
    }
    dir_ = pattern;
    ScopedSettingsDirectory inDir(dir_.string());
    MainFrmStorage main;
    main.Storage.SaveWindowSettings();
    TAppIniFileStorage& store = main.Store;
    store.WriteTextValue("MainFrm\\NormPos(1280x1024)", "10,20,310,355");
    store.WriteTextValue("MainFrm\\MinMaxPos(1280x1024)", "-1,-1,0,0");
    for (int i = 0; i < 12; ++i) {
      store.WriteTextValue("Notes\\Line" + std::to_string(i), "kept by hand " + std::to_string(i));
    }
  }
  ~SettingsDir() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Path() const { return dir_.string(); }
  std::string File() const { return (dir_ / "wrenly.ini").string(); }

 private:
  fs::path dir_;
};

SettingsDir settingsDir;

void SaveNineteenKeys(benchmark::State& State) {
  ScopedSettingsDirectory inDir(settingsDir.Path());
  MainFrmStorage main;
  for (auto _ : State) {
    main.Storage.SaveWindowSettings();
  }
}

// The same 19 writes without deferring the sync: each replacement waits for the disk.
void NineteenWritesEachSynced(benchmark::State& State) {
  ScopedSettingsDirectory inDir(settingsDir.Path());
  TAppIniFileStorage store;
  store.SetFileName("wrenly.ini");
  store.LoadFile();
  for (auto _ : State) {
    for (int i = 0; i < 19; ++i) {
      store.WriteIntValue("MainFrm\\FormVersion", 0);
    }
  }
}

// The floor: the file written once, plainly, without a temporary copy or a sync.
void PlainWriteOfTheFile(benchmark::State& State) {
  std::ifstream in(settingsDir.File(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string path = settingsDir.Path() + "/plain.ini";
  for (auto _ : State) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(SaveNineteenKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(NineteenWritesEachSynced)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWriteOfTheFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wrenly
