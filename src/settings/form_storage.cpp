/*
 * Saves a window's placement and chosen control properties in the settings store under one root
 * path, and reads them back. RestoreWindowSettings checks the stored FormVersion, then
 * ReadPlacement reads the flags, the two positions (the ones saved at this screen size first), the
 * pixels per inch and the show command, and then each stored property is restored.
 * SaveWindowSettings writes the same values, with each position under both a screen-sized key and
 * a plain one. ForEachStoredProperty matches StoredProps entries to the form's current components,
 * rewriting or dropping entries as it goes, and Loaded is expected to have pruned malformed
 * entries before it runs.
 */
#include "settings/form_storage.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/unicode_text.h"

namespace wrenly {
namespace {

// Strips every byte up to the space, control bytes included, from both ends; an all-blank text
// becomes empty.
std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ') {
    Text.remove_prefix(1);
  }
  while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ') {
    Text.remove_suffix(1);
  }
  return Text;
}

// Field Index of a stored position list, or Default when it is missing or no integer.
int Field(const std::vector<std::string_view>& Fields, std::size_t Index, int Default) {
  // A short list such as "10,20" asked for field 2 gives Default.
  if (Index >= Fields.size()) {
    return Default;
  }
  // Only a failed integer conversion falls back to Default; any other exception reaches the
  // caller.
  try {
    return StoredTextToInt(Fields[Index]);
  } catch (const EAppStorageError&) {
    return Default;
  }
}

// Gives the comma-separated form that ReadPlacement reads back, e.g. 1, 2, 3, 4 gives "1,2,3,4".
std::string FourIntegers(int A, int B, int C, int D) {
  return std::to_string(A) + "," + std::to_string(B) + "," + std::to_string(C) + "," +
         std::to_string(D);
}

// Folder, a backslash, then Key; an empty Folder gives the backslash followed by Key.
std::string Join(std::string_view Folder, std::string_view Key) {
  std::string path(Folder);
  path += '\\';
  path.append(Key);
  return path;
}

}  // namespace

// Saturates instead of wrapping, e.g. 3000000000 becomes 2147483647.
int TRect::Clamped(long long Value) {
  return static_cast<int>(std::clamp<long long>(Value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

TWindowState WindowStateOfShowCmd(int ShowCmd) {
  switch (ShowCmd) {
    case 2:
    case 6:
    case 7:
      return TWindowState::Minimized;
    case 3:
      return TWindowState::Maximized;
    // 0 and any number without a case of its own restore a normal window.
    default:
      return TWindowState::Normal;
  }
}

// "MainFrm" becomes "MainFrm\"; a path that already ends in a backslash, or an empty one, is kept
// as it is.
void TFormStorage::SetAppStoragePath(std::string_view Path) {
  appStoragePath_ = std::string(Path);
  if (!appStoragePath_.empty() && appStoragePath_.back() != '\\') {
    appStoragePath_ += '\\';
  }
}

std::string TFormStorage::Path(std::string_view Key) const {
  // The store drops the doubled backslash after the root.
  return Join(appStoragePath_, Key);
}

// A 1920 by 1080 primary screen gives "(1920x1080)", so the key becomes, for example,
// "NormPos(1920x1080)".
std::string TFormStorage::ScreenSuffix() const {
  const TPoint screen = form_.ScreenSize();
  std::string suffix = "(";
  suffix.append(std::to_string(screen.X)).append("x").append(std::to_string(screen.Y));
  return suffix.append(")");
}

// Only the first dot splits an entry, so " .Font" and "MessageMemo." are dropped, while
// "MessageMemo.Color" stays if the form has a component of that name in any letter case.
void TFormStorage::Loaded() {
  std::erase_if(StoredProps, [this](const std::string& Entry) {
    const std::size_t dot = Entry.find('.');
    if (dot == std::string::npos) {
      return true;
    }
    const std::string_view component = Trimmed(std::string_view(Entry).substr(0, dot));
    const std::string_view property = Trimmed(std::string_view(Entry).substr(dot + 1));
    return component.empty() || property.empty() || !form_.ComponentName(component);
  });
}

void TFormStorage::RestoreWindowSettings() {
  // Cleared so that, after this restore, a destroy saves again unless a later save sets it.
  saved_ = false;
  // A missing FormVersion reads as 0, so with Version 0 even a store that was never written
  // passes.
  if (AppStorage->ReadIntValue(Path("FormVersion"), 0) >= Version) {
    ReadPlacement();
    // Set only once ReadPlacement has returned, so a placement read that raises leaves restored_
    // false and the next showing tries again.
    restored_ = true;
    ForEachStoredProperty([this](const TResolved& Resolved) {
      try {
        RestoreProperty(Resolved);
      } catch (const std::exception&) {
        // A stored value that does not convert leaves the rest of its property as it was.
      }
    });
  }
  // Also reached when the stored version is too old, so that restore is not tried again.
  restored_ = true;
  // Where the window goes when maximised: its border just off the screen's edges.
  TWindowPlacement placement = form_.Placement();
  if (!form_.Visible()) {
    placement.ShowCmd = 0;
  }
  const TPoint border = form_.BorderThickness();
  // A border of 8 pixels puts the maximised window at (-8,-8).
  placement.MaxPosition = {-border.X, -border.Y};
  form_.SetPlacement(placement);
}

std::string TFormStorage::ReadPositionText(std::string_view Key) {
  // The position saved on a screen of this size, or else the one saved last on any screen.
  const std::string onThisScreen = Path(std::string(Key) + ScreenSuffix());
  // When neither key exists the result is empty, which ReadPlacement takes as nothing stored.
  if (AppStorage->HasValue(onThisScreen)) {
    return AppStorage->ReadTextValue(onThisScreen, "");
  }
  return AppStorage->ReadTextValue(Path(Key), "");
}

void TFormStorage::ReadPlacement() {
  TWindowPlacement placement = form_.Placement();
  if (!form_.Visible()) {
    placement.ShowCmd = 0;  // applying the record must not show the window yet
  }
  // Without a stored Flags, the window's current flags are kept.
  placement.Flags = AppStorage->ReadIntValue(Path("Flags"), placement.Flags);
  bool found = false;
  const std::string minMax = ReadPositionText("MinMaxPos");
  if (!minMax.empty()) {
    found = true;
    const std::vector<std::string_view> fields = ListWords(minMax);
    // Missing or non-integer minimised and maximised coordinates become 0.
    placement.MinPosition = {Field(fields, 0, 0), Field(fields, 1, 0)};
    placement.MaxPosition = {Field(fields, 2, 0), Field(fields, 3, 0)};
  }
  const std::string normal = ReadPositionText("NormPos");
  const TRect current = placement.NormalPosition;
  TRect& rect = placement.NormalPosition;
  if (!normal.empty()) {
    found = true;
    const std::vector<std::string_view> fields = ListWords(normal);
    // With "10,20,810,620" stored, the rectangle becomes Left 10, Top 20, Right 810, Bottom 620;
    // the two Field terms after the first cancel each other.
    rect.Left = Field(fields, 0, current.Left);
    rect.Top = Field(fields, 1, current.Top);
    rect.Right = TRect::Clamped(static_cast<long long>(Field(fields, 2, current.Width())) +
                                rect.Left - Field(fields, 0, current.Left));
    rect.Bottom = TRect::Clamped(static_cast<long long>(Field(fields, 3, current.Height())) +
                                 rect.Top - Field(fields, 1, current.Top));
  }
  // A position saved at another resolution would put the window elsewhere than it was seen.
  if (found && AppStorage->ReadIntValue(Path("PixelsPerInch"), form_.PixelsPerInch()) ==
                   form_.PixelsPerInch()) {
    // A window that cannot be resized keeps its current size at the stored top-left, e.g. 400 by
    // 300 at (10,20) gives Right 410 and Bottom 320.
    if (!form_.Resizable()) {
      rect.Right = TRect::Clamped(static_cast<long long>(rect.Left) + current.Width());
      rect.Bottom = TRect::Clamped(static_cast<long long>(rect.Top) + current.Height());
    }
    // An empty or inverted rectangle is not applied; when no position was stored at all, neither
    // are the minimised and maximised positions.
    if (rect.Left < rect.Right) {
      form_.SetPlacement(placement);
    }
  }
  // A missing ShowCmd reads as 0, which restores a normal window.
  const TWindowState state = WindowStateOfShowCmd(AppStorage->ReadIntValue(Path("ShowCmd"), 0));
  // A minimised main window minimises the whole application and skips the state change and repaint
  // below.
  if (state == TWindowState::Minimized && form_.IsMainWindow()) {
    form_.MinimizeApplication();
    return;
  }
  form_.SetWindowState(state);
  form_.Repaint();
}

void TFormStorage::SaveWindowSettings() {
  // Nineteen values, each a whole safe rewrite of the file; waiting for the disk once, at the
  // end, keeps a save at program end quick.
  const TAppIniFileStorage::TDeferredSync syncOnce(*AppStorage);
  AppStorage->WriteIntValue(Path("FormVersion"), Version);
  WritePlacement();
  ForEachStoredProperty([this](const TResolved& Resolved) { SaveProperty(Resolved); });
  // Reached only when every write succeeded, and it stops the destroy handler from saving a second
  // time.
  saved_ = true;
}

void TFormStorage::WritePlacement() {
  TWindowPlacement placement = form_.Placement();
  if (form_.IsMainWindow() && form_.ApplicationMinimized()) {
    // The main window of a minimised application is recorded as minimised (2).
    placement.ShowCmd = 2;
  }
  AppStorage->WriteIntValue(Path("ShowCmd"), placement.ShowCmd);
  AppStorage->WriteIntValue(Path("Flags"), placement.Flags);
  AppStorage->WriteIntValue(Path("PixelsPerInch"), form_.PixelsPerInch());
  const std::string minMax = FourIntegers(placement.MinPosition.X, placement.MinPosition.Y,
                                          placement.MaxPosition.X, placement.MaxPosition.Y);
  // Writing the plain key too gives ReadPositionText a fallback on a screen of any other size.
  AppStorage->WriteTextValue(Path("MinMaxPos" + ScreenSuffix()), minMax);
  AppStorage->WriteTextValue(Path("MinMaxPos"), minMax);
  const TRect& rect = placement.NormalPosition;
  const std::string normal = FourIntegers(rect.Left, rect.Top, rect.Right, rect.Bottom);
  AppStorage->WriteTextValue(Path("NormPos" + ScreenSuffix()), normal);
  AppStorage->WriteTextValue(Path("NormPos"), normal);
}

void TFormStorage::ForEachStoredProperty(const std::function<void(const TResolved&)>& Body) {
  // An index loop, because entries are erased while walking the list.
  for (std::size_t entry = 0; entry < StoredProps.size();) {
    const std::string& text = StoredProps[entry];
    const std::size_t dot = text.find('.');
    const std::string property(Trimmed(std::string_view(text).substr(dot + 1)));
    const std::optional<std::string> component =
        form_.ComponentName(Trimmed(std::string_view(text).substr(0, dot)));
    if (!component) {
      StoredProps.erase(StoredProps.begin() + static_cast<std::ptrdiff_t>(entry));
      // Without an increment, the next entry now sits at the same index.
      continue;
    }
    // The component part takes its current spelling while the property part is kept as written,
    // e.g. "messagememo.color" becomes "MessageMemo.color".
    StoredProps[entry] = *component + "." + property;
    // An entry whose property is not found stays in the list but is skipped.
    if (std::optional<TStoredProperty> found = form_.FindProperty(*component, property)) {
      // The value sits below the StoredPropsPath folder, named by the component, an underscore and
      // the property's declared name, e.g. MessageMemo_Color.
      std::string valuePath = Join(Path(StoredPropsPath), *component + "_" + found->Name);
      Body(TResolved{std::move(*found), std::move(valuePath)});
    }
    ++entry;
  }
}

void TFormStorage::RestoreProperty(const TResolved& Resolved) {
  const std::string& path = Resolved.ValuePath;
  // A colour is stored as a value and a font as a folder; with neither present the property keeps
  // its current value.
  if (!AppStorage->HasValue(path) && !AppStorage->HasFolder(path)) {
    return;
  }
  const TStoredProperty& property = Resolved.Property;
  const TPropertyValue value = property.Get();
  if (const auto* color = std::get_if<TColor>(&value)) {
    // The current colour is the default when the stored text is missing.
    property.Set(AppStorage->ReadTypedIntValue(path, kColorType, *color));
    return;
  }
  // Each of the font's properties is set as soon as it is read, in this order, so Size, after
  // Height, decides the height, and a value that does not convert leaves those after it.
  TFont font = std::get<TFont>(value);
  auto set = [&] { property.Set(font); };
  // The stored charset is cut to one byte.
  font.SetCharset(static_cast<std::uint8_t>(
      AppStorage->ReadTypedIntValue(Join(path, "Charset"), kCharsetType, font.Charset())));
  set();
  font.SetColor(AppStorage->ReadTypedIntValue(Join(path, "Color"), kColorType, font.Color()));
  set();
  font.SetHeight(AppStorage->ReadIntValue(Join(path, "Height"), font.Height()));
  set();
  font.SetName(AppStorage->ReadTextValue(Join(path, "Name"), font.Name()));
  set();
  font.SetPitch(static_cast<TFontPitch>(
      AppStorage->ReadEnumValue(Join(path, "Pitch"), kFontPitchNames, font.Pitch())));
  set();
  font.SetSize(AppStorage->ReadIntValue(Join(path, "Size"), font.Size()));
  set();
  font.SetStyle(AppStorage->ReadSetValue(Join(path, "Style"), kFontStyleNames, font.Style()));
  set();
}

void TFormStorage::SaveProperty(const TResolved& Resolved) {
  const std::string& path = Resolved.ValuePath;
  const TPropertyValue value = Resolved.Property.Get();
  // Mirrors RestoreProperty's layout: a colour as a single value at the path, a font as seven
  // values in the folder at the path.
  if (const auto* color = std::get_if<TColor>(&value)) {
    AppStorage->WriteTypedIntValue(path, kColorType, *color);
    return;
  }
  const TFont& font = std::get<TFont>(value);
  AppStorage->WriteTypedIntValue(Join(path, "Charset"), kCharsetType, font.Charset());
  AppStorage->WriteTypedIntValue(Join(path, "Color"), kColorType, font.Color());
  AppStorage->WriteIntValue(Join(path, "Height"), font.Height());
  AppStorage->WriteTextValue(Join(path, "Name"), font.Name());
  AppStorage->WriteEnumValue(Join(path, "Pitch"), kFontPitchNames, font.Pitch());
  AppStorage->WriteIntValue(Join(path, "Size"), font.Size());
  AppStorage->WriteSetValue(Join(path, "Style"), kFontStyleNames, font.Style());
}

void ConfigureMainFrmStorage(TAppIniFileStorage& FileStorage, TFormStorage& FormStorage) {
  FileStorage.SetFileName("wrenly.ini");
  FileStorage.LoadFile();
  FormStorage.AppStorage = &FileStorage;
  FormStorage.SetAppStoragePath("MainFrm");
  FormStorage.StoredProps = {"MessageMemo.Color", "MessageMemo.Font"};
}

}  // namespace wrenly
