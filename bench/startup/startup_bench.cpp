// How long the program takes from exec to its main window on the screen, and how much memory it
// holds by then, against an empty Qt window of the same size: both started in turn (A B A B ...)
// on one virtual screen, and measured the same way.
//
// "Shown" is the first drawing into a mapped top-level window, as the X server's DAMAGE
// extension reports it: mapping alone is not enough, as a window is mapped before its first
// frame is painted. The clock runs from just before the fork to the driver receiving that report;
// the memory is the program's peak resident set (VmHWM) read at that moment.
//
// Usage: wrenly_startup_bench [RUNS [PROGRAM]]
//   RUNS     runs of each, after one warm-up of each (default 15)
//   PROGRAM  another build of wrenly to measure instead of this one's, to compare two versions
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"
#include "virtual_screen.h"

namespace {

using wrenly::testing::ChildOptions;
using wrenly::testing::ChildProcess;
using wrenly::testing::ScreenSession;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kWait{20};

struct TSample {
  double Milliseconds = 0;
  double CpuMilliseconds = 0;
  double PeakMegabytes = 0;
  int Width = 0;
  int Height = 0;
};

// The peak resident set of a running process, in MB; 0 where it cannot be read.
double PeakMegabytes(pid_t Pid) {
  std::ifstream status("/proc/" + std::to_string(Pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
  }
  return 0;
}

// The processor time all threads of a running process have used so far, in ms: on a machine
// shared with other work it varies far less than the time on the clock.
double CpuMilliseconds(pid_t Pid) {
  double total = 0;
  const std::filesystem::path tasks = "/proc/" + std::to_string(Pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double nanoseconds = 0;
    if (schedstat >> nanoseconds) {
      total += nanoseconds / 1e6;
    }
  }
  return total;
}

// The driver's own connection to the virtual screen: it watches the root window for new
// top-level windows and follows the drawing into each.
class TScreenWatch {
 public:
  explicit TScreenWatch(const std::string& Display) {
    // A busy machine may let the new server take a moment more to accept connections.
    for (int attempt = 0;; ++attempt) {
      connection_ = xcb_connect(Display.c_str(), nullptr);
      if (xcb_connection_has_error(connection_) == 0) {
        break;
      }
      xcb_disconnect(connection_);
      if (attempt == 50) {
        throw std::runtime_error("cannot connect to the virtual screen " + Display);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage == nullptr || damage->present == 0) {
      throw std::runtime_error("the virtual screen has no DAMAGE extension");
    }
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    // The extension answers nothing until its version is agreed.
    free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1),
                                        nullptr));
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
  }
  ~TScreenWatch() { xcb_disconnect(connection_); }
  TScreenWatch(const TScreenWatch&) = delete;
  TScreenWatch& operator=(const TScreenWatch&) = delete;

  // Starts Options and waits for its first top-level window to be mapped and drawn into.
  TSample Run(const ChildOptions& Options) {
    windows_.clear();
    const Clock::time_point start = Clock::now();
    std::optional<ChildProcess> program(std::in_place, Options);
    const Clock::time_point deadline = start + kWait;
    for (;;) {
      xcb_generic_event_t* event = NextEvent(deadline);
      if (event == nullptr) {
        throw std::runtime_error(Options.Args[0] + " showed no window within 20 s");
      }
      std::unique_ptr<xcb_generic_event_t, decltype(&free)> owned(event, &free);
      if (const xcb_window_t shown = Handle(event); shown != XCB_NONE) {
        TSample sample;
        sample.Milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        sample.CpuMilliseconds = CpuMilliseconds(program->Pid());
        sample.PeakMegabytes = PeakMegabytes(program->Pid());
        const auto geometry = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)>(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, shown), nullptr),
            &free);
        if (geometry != nullptr) {
          sample.Width = geometry->width;
          sample.Height = geometry->height;
        }
        // Ended now, and its windows seen gone, so that the next program's windows (which may
        // get the same ids) are not taken for these.
        program.reset();
        WaitDestroyed(shown);
        return sample;
      }
    }
  }

 private:
  struct TWindow {
    xcb_damage_damage_t Damage = XCB_NONE;
    bool Mapped = false;
  };

  xcb_generic_event_t* NextEvent(Clock::time_point Deadline) {
    for (;;) {
      if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        return event;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
      if (left <= 0 || xcb_connection_has_error(connection_) != 0) {
        return nullptr;
      }
      pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&readable, 1, static_cast<int>(left));
    }
  }

  // Follows the windows of the program; the window that was drawn into once mapped, if this
  // event says so.
  xcb_window_t Handle(const xcb_generic_event_t* Event) {
    const int type = Event->response_type & 0x7F;
    if (type == XCB_CREATE_NOTIFY) {
      const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(Event);
      if (created->parent == root_ && created->override_redirect == 0) {
        // Watched from its creation: the first frame may follow the map at once.
        TWindow& window = windows_[created->window];
        window.Damage = xcb_generate_id(connection_);
        xcb_damage_create(connection_, window.Damage, created->window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(connection_);
      }
    } else if (type == XCB_MAP_NOTIFY) {
      const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(Event);
      if (auto found = windows_.find(mapped->window); found != windows_.end()) {
        found->second.Mapped = true;
      }
    } else if (type == damageEvent_) {
      const auto* damaged = reinterpret_cast<const xcb_damage_notify_event_t*>(Event);
      if (auto found = windows_.find(damaged->drawable); found != windows_.end()) {
        if (found->second.Mapped) {
          return damaged->drawable;
        }
        // Reported once until cleared; a window drawn into before its map must report again.
        xcb_damage_subtract(connection_, found->second.Damage, XCB_NONE, XCB_NONE);
        xcb_flush(connection_);
      }
    }
    return XCB_NONE;
  }

  void WaitDestroyed(xcb_window_t Window) {
    const Clock::time_point deadline = Clock::now() + kWait;
    while (xcb_generic_event_t* event = NextEvent(deadline)) {
      const bool gone = (event->response_type & 0x7F) == XCB_DESTROY_NOTIFY &&
                        reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == Window;
      free(event);
      if (gone) {
        return;
      }
    }
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  int damageEvent_ = 0;
  std::map<xcb_window_t, TWindow> windows_;
};

struct TSpread {
  double Median, Q1, Q3, Min, Max;
};

double Quantile(const std::vector<double>& Sorted, double Q) {
  const double position = Q * static_cast<double>(Sorted.size() - 1);
  const auto below = static_cast<size_t>(position);
  const size_t above = std::min(below + 1, Sorted.size() - 1);
  return Sorted[below] + (position - static_cast<double>(below)) * (Sorted[above] - Sorted[below]);
}

TSpread Spread(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return {Quantile(Values, 0.5), Quantile(Values, 0.25), Quantile(Values, 0.75), Values.front(),
          Values.back()};
}

void PrintRow(const char* Name, const TSpread& S, const char* Unit) {
  std::printf("  %-22s median %7.1f %s   quartiles %7.1f-%-7.1f  min-max %7.1f-%.1f\n", Name,
              S.Median, Unit, S.Q1, S.Q3, S.Min, S.Max);
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string programPath = argc > 2 ? argv[2] : WRENLY_PROGRAM;
  ScreenSession screen(1024, 768);
  if (!screen.Unavailable().empty()) {
    std::fprintf(stderr, "wrenly_startup_bench: %s\n", screen.Unavailable().c_str());
    return 1;
  }
  try {
    TScreenWatch watch(screen.Display());
    // Both start in an empty directory of their own, with the same environment; the program's
    // tables are not opened, as without a window manager its window is never activated.
    wrenly::testing::TempDir dir;
    const std::filesystem::path runtime = dir / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::vector<std::string> env =
        screen.Environment({"XDG_RUNTIME_DIR"}, {"XDG_RUNTIME_DIR=" + runtime.string()});
    const ChildOptions program{{programPath}, env, dir.Path()};
    // The yardstick takes the size the program's window has, menu bar and frame included.
    const TSample first = watch.Run(program);
    const ChildOptions minimal{
        {WRENLY_MINIMAL_WINDOW, std::to_string(first.Width), std::to_string(first.Height)},
        env,
        dir.Path()};
    watch.Run(minimal);

    std::vector<double> programTimes, minimalTimes, programCpu, minimalCpu, programMemory,
        minimalMemory;
    for (int i = 0; i < runs; ++i) {
      const TSample a = watch.Run(minimal);
      const TSample b = watch.Run(program);
      minimalTimes.push_back(a.Milliseconds);
      minimalCpu.push_back(a.CpuMilliseconds);
      programCpu.push_back(b.CpuMilliseconds);
      minimalMemory.push_back(a.PeakMegabytes);
      programTimes.push_back(b.Milliseconds);
      programMemory.push_back(b.PeakMegabytes);
    }
    const TSpread minimalTime = Spread(minimalTimes), programTime = Spread(programTimes);
    const TSpread minimalPeak = Spread(minimalMemory), programPeak = Spread(programMemory);
    std::printf("Start to the main window shown (%dx%d), %d interleaved runs of each:\n",
                first.Width, first.Height, runs);
    PrintRow("empty Qt window", minimalTime, "ms");
    std::printf("  (wrenly is %s)\n", programPath.c_str());
    PrintRow("wrenly", programTime, "ms");
    std::printf("  ratio of the medians   %.2f (goal: at most 1.25)\n",
                programTime.Median / minimalTime.Median);
    const TSpread minimalProcessor = Spread(minimalCpu), programProcessor = Spread(programCpu);
    std::printf("Processor time used until shown (all threads):\n");
    PrintRow("empty Qt window", minimalProcessor, "ms");
    PrintRow("wrenly", programProcessor, "ms");
    std::printf("  ratio of the medians   %.2f\n",
                programProcessor.Median / minimalProcessor.Median);
    std::printf("Peak memory when shown (VmHWM):\n");
    PrintRow("empty Qt window", minimalPeak, "MB");
    PrintRow("wrenly", programPeak, "MB");
    std::printf("  ratio of the medians   %.2f (goal: at most 1.2)\n",
                programPeak.Median / minimalPeak.Median);
    std::fflush(stdout);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "wrenly_startup_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
