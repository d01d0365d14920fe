#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/graphics.h"
#include "settings/app_storage.h"

// Makes a window come back as the user left it: its placement (position and show state) and
// chosen properties of its controls, saved in the settings store when it closes and restored at
// its first showing. The rules live here, apart from any window system; a window takes part
// through TStoredForm (the widget side: settings/stored_window.h).
namespace wrenly {

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  // Kept within the integers, however far apart a hand-written rectangle's sides are.
  int Width() const { return Clamped(static_cast<long long>(Right) - Left); }
  int Height() const { return Clamped(static_cast<long long>(Bottom) - Top); }
  static int Clamped(long long Value);
  bool operator==(const TRect&) const = default;
};

// A top-level window's placement, as the window system describes it: flags, the show command
// (1 normal, 2 minimised, 3 maximised; 0 keeps a hidden window hidden), where the window goes
// when minimised and when maximised, and its normal rectangle, frame included.
struct TWindowPlacement {
  static constexpr int kRestoreToMaximized = 2;  // a flag: minimised from the maximised state

  int Flags = 0;
  int ShowCmd = 0;
  TPoint MinPosition{-1, -1};
  TPoint MaxPosition{-1, -1};
  TRect NormalPosition;
  bool operator==(const TWindowPlacement&) const = default;
};

enum class TWindowState { Normal, Minimized, Maximized };

// The state a stored show command restores: 1, 5 and 9 normal; 2, 6 and 7 minimised; 3
// maximised; any other normal.
TWindowState WindowStateOfShowCmd(int ShowCmd);

// A property of a control that can be stored: its declared name, and access to its value.
using TPropertyValue = std::variant<TColor, TFont>;
struct TStoredProperty {
  std::string Name;
  std::function<TPropertyValue()> Get;
  std::function<void(const TPropertyValue&)> Set;
};

// What the storage needs of the window it serves.
class TStoredForm {
 public:
  virtual ~TStoredForm() = default;

  virtual TWindowPlacement Placement() const = 0;
  // Applies the whole record: the normal rectangle, and the show command's state when it is
  // not 0. The window keeps the record's other fields for the next Placement().
  virtual void SetPlacement(const TWindowPlacement& Placement) = 0;
  // Whether the window is on the screen; not yet while its first showing runs.
  virtual bool Visible() const = 0;
  virtual bool Resizable() const = 0;
  // The thickness of the window's border, across and down.
  virtual TPoint BorderThickness() const = 0;
  virtual bool IsMainWindow() const = 0;
  virtual bool ApplicationMinimized() const = 0;
  virtual void MinimizeApplication() = 0;
  virtual void SetWindowState(TWindowState State) = 0;
  virtual void Repaint() = 0;
  // The primary screen's size in pixels, and its pixels per inch.
  virtual TPoint ScreenSize() const = 0;
  virtual int PixelsPerInch() const = 0;

  // The name, as it is now, of the window's component called Name in any letter case.
  virtual std::optional<std::string> ComponentName(std::string_view Name) const = 0;
  // The property of that component called Property in any letter case.
  virtual std::optional<TStoredProperty> FindProperty(std::string_view Component,
                                                      std::string_view Property) = 0;
};

class TFormStorage {
 public:
  explicit TFormStorage(TStoredForm& Form) : form_(Form) {}

  // The settings store; nothing is stored without one.
  TAppIniFileStorage* AppStorage = nullptr;
  // The root of every path, ending in a backslash ("MainFrm\\").
  const std::string& AppStoragePath() const { return appStoragePath_; }
  void SetAppStoragePath(std::string_view Path);
  // "Component.Property" entries, stored in this order under StoredPropsPath.
  std::vector<std::string> StoredProps;
  std::string StoredPropsPath = "props";
  bool Active = true;
  // Written as FormVersion; a stored version below it disables the restore.
  int Version = 0;

  // Once the window has its components: drops every StoredProps entry that has no ".", an
  // empty part, or no component of that name.
  void Loaded();

  // When the window's events run the two operations below: at a showing until a restore has
  // run to its end, when the window may close, and when it is destroyed unless a save ran
  // since the last restore.
  bool RestoresOnShow() const { return Active && AppStorage != nullptr && !restored_; }
  bool SavesOnCloseQuery() const { return Active && AppStorage != nullptr; }
  bool SavesOnDestroy() const { return Active && AppStorage != nullptr && !saved_; }

  // Restores the placement and the stored properties. A stored FormVersion, Flags,
  // PixelsPerInch or ShowCmd that is no integer, or a file that cannot be read, raises and
  // leaves the restore to be tried again; a stored property that does not convert ends that
  // property's restore silently.
  void RestoreWindowSettings();
  // Writes the version, the placement and the stored properties, one value at a time.
  void SaveWindowSettings();

  bool Restored() const { return restored_; }
  bool Saved() const { return saved_; }

 private:
  std::string Path(std::string_view Key) const;
  std::string ScreenSuffix() const;
  std::string ReadPositionText(std::string_view Key);
  void ReadPlacement();
  void WritePlacement();
  struct TResolved {
    TStoredProperty Property;
    std::string ValuePath;
  };
  // Runs Body for each StoredProps entry whose component and property exist, in list order,
  // with the path of its value. Each entry is first rewritten with its component's current
  // name, and removed when the component is gone.
  void ForEachStoredProperty(const std::function<void(const TResolved&)>& Body);
  void RestoreProperty(const TResolved& Resolved);
  void SaveProperty(const TResolved& Resolved);

  TStoredForm& form_;
  std::string appStoragePath_;
  bool restored_ = false;
  bool saved_ = false;
};

// The main window's storage as the program has it: FileStorage on "wrenly.ini", read once; the
// paths under "MainFrm"; MessageMemo's Color and Font stored, in that order. FormStorage still
// needs its window's Loaded().
void ConfigureMainFrmStorage(TAppIniFileStorage& FileStorage, TFormStorage& FormStorage);

}  // namespace wrenly
