// Launching the browser and the media player, the media file types, the x
// positions of a text's characters, the local-image test and the put-file
// prompt, with their registration as functions of the language.
#include "system/MediaLaunch.h"

#include "base/AppPreferences.h"
#include "base/TallyAlert.h"
#include "base/TextTools.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "drovan/errors.h"
#include "drovan/files.h"
#include "drovan/prefs.h"
#include "drovan/registration.h"
#include "drovan/system.h"
#include "drovan/windows.h"
#include "system/ImagePaths.h"
#include "system/StartWatch.h"

extern char **environ;

namespace {

std::string text(const char *s) { return s ? s : ""; }

char *copy(const std::string &s) { return Qel_NCopyString(s.data(), static_cast<std::int32_t>(s.size())); }

// ---- Starting programs ----

// What becomes of the start in progress when its program, started in the
// background, settles later: the launcher that starts one hands it to the
// watch; one that answers at once leaves it to Tally_Launch.
std::function<void(bool)> gSettled;

int spawnLauncher(const char *const *argv, int wait) {
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char *const *>(argv), environ) != 0)
    return -1;
  if (!wait) {
    Tally_WatchStart(pid, std::exchange(gSettled, {}));
    return 0;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

TallyLauncherFn gLauncher = spawnLauncher;

// A command line of the system's form (UTF-8) as text of the system.
std::string systemText(const std::string &utf8) { return qelrt::utf8ToCp1252(utf8.c_str()); }

// A note on parent, at (1, 1) inches, with the button "OK".
void note(cQelScreenWindow *parent, const std::string &message) { Tally_NoteAlert(parent, message.c_str()); }

std::string preferenceText(const char *name) {
  Any pref = Qel_GetUserPreference(name);
  if (pref.isNil() || pref.typeCode() != kQelTypeString)
    return std::string();
  return text(Qel_AnyToString(pref, 0));
}

// The registry's top keys, as zolmutil's cWinHKeys numbers them.
constexpr std::uint32_t kClassesRoot = 0x80000000u;
constexpr std::uint32_t kLocalMachine = 0x80000002u;

// zolmutil's registry reader on a top key. zolmutil is reached through the
// language by name: linking against it would load a second copy of it
// beside the one in the libs folder, which the core loads after tallyhall.
cQelObject *registryReader(std::uint32_t top) {
  cQelArray *args = Qel_Array(kQelTypeAny, 1);
  args->set(Any(static_cast<std::int32_t>(top)), 0);
  return Qel_CreateRuntimeObject(Any(static_cast<const char *>(Qel_CopyString("cWinReg"))), args);
}

// Calls method of the registry reader with the texts as arguments.
Any registryCall(cQelObject *reg, const char *method, std::initializer_list<const char *> texts) {
  cQelArray *args = Qel_Array(kQelTypeAny, static_cast<std::int32_t>(texts.size()));
  std::int32_t i = 0;
  for (const char *t : texts)
    args->set(Any(static_cast<const char *>(Qel_CopyString(t))), i++);
  std::string name = method;
  return Qel_CallMethodByName(reg, name.data(), args);
}

// A registry value read under an error trap; sets failed when the read
// raised.
std::string registryText(std::uint32_t top, const char *key, bool &failed) {
  std::string value;
  cQelException *e = Qel_Protect([&] {
    Any data = registryCall(registryReader(top), "queryValue", {key, ""});
    if (data.typeCode() == kQelTypeString)
      value = text(Qel_AnyToString(data, 0));
  });
  failed = e != nullptr;
  return value;
}

// A leading %NAME% of a registry command expanded; false when the
// variable is empty or undefined.
bool expandLeadingVariable(std::string &command) {
  if (command.empty() || command[0] != '%')
    return true;
  auto close = command.find('%', 1);
  if (close == std::string::npos)
    return true;
  const char *value = std::getenv(command.substr(1, close - 1).c_str());
  if (!value || !*value)
    return false;
  command = value + command.substr(close + 1);
  return true;
}

// A file as a player's argument: absolute, so that record text such as
// "--help" is never read as one of the player's options.
std::string optionProof(const std::string &path) {
  if (path.empty() || path[0] == '/')
    return path;
  char here[4096];
  if (::getcwd(here, sizeof here))
    return std::string(here) + "/" + path;
  return "./" + path;
}

// The command for target: the words of the command text, the target in
// place of every "%1" inside a word, else appended as a word of its own.
std::vector<std::string> commandFor(const std::string &command, const std::string &target) {
  std::vector<std::string> argv = Tally_SplitCommand(command);
  bool placed = false;
  for (std::string &word : argv)
    for (auto at = word.find("%1"); at != std::string::npos; at = word.find("%1", at + target.size())) {
      word.replace(at, 2, target);
      placed = true;
    }
  if (!placed)
    argv.push_back(target);
  return argv;
}

// The command from the preference, else from the registry's default value
// of key, else xdg-open. An empty vector, with the text for the note in
// failure, when the registry's command cannot be used.
std::vector<std::string> chooseCommand(const char *preference, std::uint32_t top, const char *key,
                                       const std::string &target, std::string &failure) {
  // Text inside the system is Windows-1252; programs take UTF-8.
  std::string command = qelrt::cp1252ToUtf8(preferenceText(preference).c_str());
  if (!command.empty())
    return Tally_SplitCommand(command).empty() ? std::vector<std::string>{} : commandFor(command, target);
  bool failed = false;
  command = registryText(top, key, failed);
  if (failed || command.empty())
    return {"xdg-open", target};
  if (!expandLeadingVariable(command)) {
    failure = command;
    return {};
  }
  return commandFor(qelrt::cp1252ToUtf8(command.c_str()), target);
}

// The text of a web address or file as the browser takes it: a file gets
// the file scheme; blanks and other characters unsafe in an address are
// escaped.
std::string browserAddress(const std::string &url) {
  if (Tally_StartsWithNoCase(url, "http://") || Tally_StartsWithNoCase(url, "https://") ||
      Tally_StartsWithNoCase(url, "javascript:")) {
    std::string address;
    for (char c : qelrt::cp1252ToUtf8(url.c_str()))
      address += c == ' ' ? std::string("%20") : std::string(1, c);
    return address;
  }
  std::string address = "file://";
  std::string path = Tally_LocalPath(url);
  // A file address names a path from the root.
  if (path.empty() || path[0] != '/') {
    std::string here = std::filesystem::current_path().string();
    path = here + (here.ends_with('/') ? "" : "/") + path;
  }
  static const char kSafe[] = "/-._~!$&'()*+,;=:@";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr(kSafe, c)) {
      address += static_cast<char>(c);
      continue;
    }
    static const char kHex[] = "0123456789ABCDEF";
    address += '%';
    address += kHex[c >> 4];
    address += kHex[c & 15];
  }
  return address;
}

bool fileExists(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(Tally_LocalPath(path).c_str(), &st) == 0;
}

// The [2][n] array of a key's value names and data; null when none.
cQelArray *registryValues(cQelObject *reg, const char *key) {
  Any values = registryCall(reg, "enumValue", {key});
  if (values.isNil() || !values.isTagged() || !Qel_TypeHasArrayBits(values.typeCode()))
    return nullptr;
  return static_cast<cQelArray *>(values.payloadPointer());
}

// The media types the registry lists for the media player; false when the
// registry cannot be read.
bool registryMediaTypes(cQelDictionary *types) {
  cQelException *e = Qel_Protect([&] {
    cQelObject *reg = registryReader(kClassesRoot);
    cQelArray *values = registryValues(reg, "Applications\\wmplayer.exe\\SupportedTypes");
    std::int32_t n = values ? values->top2() + 1 : 0;
    for (std::int32_t i = 0; i < n; ++i) {
      Any extension = values->getAny(0, i);
      std::string type = "unknown";
      Qel_Protect([&] {
        cQelArray *own = registryValues(reg, Qel_AnyToString(extension, 0));
        std::int32_t m = own ? own->top2() + 1 : 0;
        for (std::int32_t j = 0; j < m; ++j)
          if (Qel_CompareStrings(Qel_AnyToString(own->getAny(0, j), 0), "PerceivedType", 1) == 0)
            type = text(Qel_AnyToString(own->getAny(1, j), 0));
      });
      types->insert(Qel_AnyToString(extension, 0), Any(static_cast<const char *>(copy(type))));
    }
  });
  return e == nullptr && types->size() > 0;
}

// The audio and video types of the system's MIME database.
void mimeDatabaseTypes(cQelDictionary *types) {
  std::string dirs = text(std::getenv("XDG_DATA_DIRS"));
  if (dirs.empty())
    dirs = "/usr/local/share:/usr/share";
  std::string home = text(std::getenv("XDG_DATA_HOME"));
  if (home.empty() && std::getenv("HOME"))
    home = text(std::getenv("HOME")) + "/.local/share";
  std::stringstream list(home + ":" + dirs);
  for (std::string dir; std::getline(list, dir, ':');) {
    std::ifstream globs(dir + "/mime/globs2");
    // Lines are "weight:type:glob"; only plain "*.ext" globs name a suffix.
    for (std::string line; std::getline(globs, line);) {
      if (line.empty() || line[0] == '#')
        continue;
      auto first = line.find(':');
      auto second = line.find(':', first + 1);
      if (first == std::string::npos || second == std::string::npos)
        continue;
      std::string type = line.substr(first + 1, second - first - 1);
      std::string glob = line.substr(second + 1, line.find(':', second + 1) - second - 1);
      std::string kind = type.substr(0, type.find('/'));
      if ((kind != "audio" && kind != "video") || glob.size() < 3 || glob.rfind("*.", 0) != 0 ||
          glob.find_first_of("*?[", 1) != std::string::npos)
        continue;
      types->insertNew(glob.substr(1).c_str(), Any(static_cast<const char *>(copy(kind))));
    }
  }
}

// The cache of character widths for the family, size key and style of a
// window: 256 doubles, measured when first asked for.
cQelArray *characterWidths(cQelWindow *win, std::int32_t style) {
  tallyhall_struct &g = gDrovan_tallyhall;
  char *family = win->fontFamily();
  double size = win->fontSize();
  auto sizeKey = static_cast<std::int32_t>(size);
  if (sizeKey < 0)
    sizeKey = 0;
  if (!g.MeasurementStandards)
    g.MeasurementStandards = Qel_Array(kQelTypeAny, sizeKey + 1);
  if (g.MeasurementStandards->nElements() <= sizeKey)
    g.MeasurementStandards->expand(sizeKey, -1, -1);
  // By size, then by family (case significant), then by bold and italic.
  Any &bySize = g.MeasurementStandards->getAny(sizeKey);
  if (bySize.isNil())
    bySize = Any(kTallyIDDictionary, Qel_Dictionary(1));
  auto *byFamily = static_cast<cQelDictionary *>(bySize.payloadPointer());
  Any styles = byFamily->lookup(family);
  if (styles.isNil()) {
    styles = Any(Qel_MakeArrayCode(kQelTypeAny, 1), Qel_Array(kQelTypeAny, 4));
    byFamily->insert(family, styles);
  }
  Any &slot = static_cast<cQelArray *>(styles.payloadPointer())->getAny(style & 3);
  if (slot.isNil()) {
    cQelArray *widths = Qel_Array(kQelTypeDouble, 256);
    std::int32_t previous = win->fontStyle();
    win->fontSet(family, size, style);
    char codes[256];
    for (int c = 1; c <= 255; ++c)
      codes[c - 1] = static_cast<char>(c);
    codes[255] = '\0';
    char *all = copy(std::string(codes, 255));
    for (int c = 1; c <= 255; ++c)
      widths->getDouble(c) = win->stringWidth(all, c - 1, 1);
    win->fontSet(family, size, previous);
    slot = Any(Qel_MakeArrayCode(kQelTypeDouble, 1), widths);
  }
  return static_cast<cQelArray *>(slot.payloadPointer());
}

} // namespace

// ---- Starting programs ----

// A test seam: a checking run records the programs instead of starting them.
extern "C" TallyLauncherFn Tally_SetLauncher(TallyLauncherFn launcher) {
  TallyLauncherFn previous = gLauncher;
  gLauncher = launcher ? launcher : spawnLauncher;
  return previous;
}

int Tally_Launch(const std::vector<std::string> &argv, bool wait, std::function<void(bool started)> settled) {
  if (argv.empty()) {
    if (settled)
      settled(false);
    return -1;
  }
  std::vector<const char *> pointers;
  for (const std::string &word : argv)
    pointers.push_back(word.c_str());
  pointers.push_back(nullptr);
  gSettled = std::move(settled);
  const int result = gLauncher(pointers.data(), wait ? 1 : 0);
  // Not handed to the watch: the outcome is known now.
  if (std::function<void(bool)> now = std::exchange(gSettled, {}))
    now(result == 0);
  return result;
}

cQelScreenWindow *Tally_LiveScreenWindow(HWND handle) {
  cQelWindow *window = handle ? Qel_wWindowObject(handle) : nullptr;
  return window && !window->isDestroyed() ? window->toScreenWindow() : nullptr;
}

std::vector<std::string> Tally_SplitCommand(const std::string &command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : command) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        word += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
      continue;
    }
    if (c == ' ' || c == '\t') {
      if (inWord)
        words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    word += c;
    inWord = true;
  }
  if (inWord)
    words.push_back(word);
  return words;
}

std::string Tally_CommandText(const std::vector<std::string> &argv) {
  std::string out;
  for (const std::string &word : argv) {
    if (!out.empty())
      out += ' ';
    out += word.find_first_of(" \t") == std::string::npos ? word : "\"" + word + "\"";
  }
  return out;
}

std::string Tally_LocalPath(const std::string &path) {
  std::string p = Tally_MountedPath(path);
  // "file:///D|/x" and "file:///home/x" name D|/x and /home/x.
  if (Tally_StartsWithNoCase(p, "file://"))
    p.erase(0, 7);
  if (p.size() >= 3 && p[0] == '/' && std::isalpha(static_cast<unsigned char>(p[1])) &&
      (p[2] == ':' || p[2] == '|'))
    p.erase(0, 1);
  // The "D|" form of file addresses is a drive letter too.
  if (p.size() >= 2 && p[1] == '|' && std::isalpha(static_cast<unsigned char>(p[0])))
    p[1] = ':';
  return Qel_LocalSystemPath(p.c_str());
}

// ---- Launching ----

namespace {

// The note of a failed start, on its window when that is still open (a
// program started in the background fails after the caller returned).
std::function<void(bool)> noteFailure(cQelScreenWindow *parent, std::string message,
                                      std::function<void(bool, cQelScreenWindow *)> then) {
  HWND handle = parent ? parent->toWindowHandle() : nullptr;
  return [handle, message = std::move(message), then = std::move(then)](bool started) {
    cQelScreenWindow *window = Tally_LiveScreenWindow(handle);
    if (!started)
      note(window, message);
    if (then)
      then(started, window);
  };
}

} // namespace

void Tally_LaunchURL(const std::string &url, cQelScreenWindow *parent,
                     std::function<void(bool shown, cQelScreenWindow *parent)> then) {
  std::string address = browserAddress(url);
  std::string failure;
  std::vector<std::string> argv =
      chooseCommand("ZOLM_browser_command", kClassesRoot, "http\\shell\\open\\command", address, failure);
  const std::string message =
      "Can't launch Browser " + (argv.empty() ? failure : systemText(Tally_CommandText(argv))) + "\n";
  Tally_Launch(argv, false, noteFailure(parent, message, std::move(then)));
}

void LaunchURL(char *url, cQelScreenWindow *parent) { Tally_LaunchURL(text(url), parent); }

void Tally_OpenHelpPage(const char *page) {
  const char *base = gDrovan_tallyhall.BaseDirectory ? gDrovan_tallyhall.BaseDirectory : "";
  LaunchURL(Qel_CopyString((std::string(base) + page).c_str()), nullptr);
}

void LaunchMedia(char *mediaLoc, cQelScreenWindow *parent, std::int32_t inBackground) {
  std::string target = text(mediaLoc);
  if (Tally_StartsWithNoCase(target, "http://") || Tally_StartsWithNoCase(target, "https://"))
    target = qelrt::cp1252ToUtf8(target.c_str());
  else
    target = optionProof(Tally_LocalPath(target));
  std::string failure;
  std::vector<std::string> argv =
      chooseCommand("ZOLM_media_player_command", kLocalMachine,
                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\wmplayer.exe", target, failure);
  // The preference's player always runs in the background.
  bool wait = !inBackground && preferenceText("ZOLM_media_player_command").empty();
  const std::string message =
      "Can't launch media player " + (argv.empty() ? failure : systemText(Tally_CommandText(argv)));
  Tally_Launch(argv, wait, noteFailure(parent, message, {}));
}

cQelDictionary *GetMediaTypes() {
  tallyhall_struct &g = gDrovan_tallyhall;
  if (g.MediaSuffixes)
    return g.MediaSuffixes;
  cQelDictionary *types = Qel_Dictionary(0);
  if (!registryMediaTypes(types))
    mimeDatabaseTypes(types);
  // Pictures are shown, not played: the kinds the image layer reads and
  // the image kinds it does not.
  for (const char *suffix : cQelImage::pictureSuffixes(cQelImage::kEveryKind))
    types->remove(suffix);
  g.MediaSuffixes = types;
  return types;
}

bool Tally_IsImageOrMediaName(const std::string &name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
    return false;
  if (cQelImage::isPictureName(name.c_str(), cQelImage::kEveryKind))
    return true;
  const std::string suffix = Tally_Lower(name.substr(dot));
  cQelDictionary *media = GetMediaTypes();
  return media && media->entryExists(suffix.c_str());
}

cQelArray *MeasureCharacters(cQelWindow *win, double startPos, char *txt, std::int32_t style) {
  std::int32_t length = Qel_StringLength(txt);
  cQelArray *result = Qel_Array(kQelTypeDouble, length + 1);
  result->getDouble(0) = startPos;
  if (length == 0 || !win)
    return result;
  cQelArray *widths = characterWidths(win, style);
  for (std::int32_t i = 0; i < length; ++i)
    result->getDouble(i + 1) = result->getDouble(i) + widths->getDouble(static_cast<unsigned char>(txt[i]));
  return result;
}

std::int32_t isLocalImageFile(char *fname, char *basePath) {
  std::string name = text(Qel_TrimString(fname, " \t", 1, 1));
  if (name.empty() || Tally_StartsWithNoCase(name, "http://") || Tally_StartsWithNoCase(name, "javascript:"))
    return 0;
  auto dot = name.rfind('.');
  if (dot != std::string::npos) {
    std::string extension = Tally_Lower(name.substr(dot + 1));
    if (extension == "htm" || extension == "html")
      return 0;
    cQelDictionary *media = GetMediaTypes();
    if (media && media->entryExists(name.substr(dot).c_str()))
      return 0;
  }
  if (Tally_IsFullImagePath(name))
    return fileExists(name);
  std::string base = text(basePath);
  if (base.empty())
    return 0;
  bool baseEnds = base.back() == '/' || base.back() == '\\';
  bool nameStarts = name[0] == '/' || name[0] == '\\';
  if (baseEnds && nameStarts)
    name.erase(0, 1);
  else if (!baseEnds && !nameStarts) {
    auto separator = base.find_first_of("/\\");
    base += separator == std::string::npos ? '/' : base[separator];
  }
  return fileExists(base + name);
}

Any customPutFile(cQelScreenWindow *parent, char *prompt, char *title, char *defaultName, char *filterString,
                  double x, double y, std::int32_t coordinateUnits, std::int32_t overwritePrompt,
                  char *defaultExtension) {
  return Tally_PutFileRefusing(parent, prompt, title, defaultName, filterString, x, y, coordinateUnits,
                               overwritePrompt, defaultExtension, {});
}

Any Tally_PutFileRefusing(cQelScreenWindow *parent, char *prompt, char *title, char *defaultName,
                          char *filterString, double x, double y, std::int32_t coordinateUnits,
                          std::int32_t overwritePrompt, char *defaultExtension,
                          const std::function<bool(const std::string &path)> &refuses) {
  for (;;) {
    const std::string path = Tally_PutFile(parent, prompt, title, defaultName, filterString, x, y,
                                           coordinateUnits, defaultExtension);
    if (path.empty())
      return Any();
    const Any chosen(static_cast<const char *>(copy(path)));
    // Asking to overwrite a file the command will refuse anyway would
    // have the user agree to something that never happens.
    if (refuses && refuses(path))
      return Any();
    if (!overwritePrompt || !fileExists(path))
      return chosen;
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    std::string question = "File " + name + " exists. Overwrite?";
    double px = parent ? parent->uXPos() : x;
    double py = parent ? parent->uYPos() : y;
    std::int32_t units = parent ? parent->coordUnits() : coordinateUnits;
    if (Tally_YesOrNoAt(parent, question.c_str(), "Yes", "No", px, py, units))
      return chosen;
  }
}

// ---- Registration ----

namespace {

using namespace dvreg;

const Type kScreenWindow = kTallyIDScreenWindow;
const Type kWindow = kQelIDWindow;
const Type kDictionary = kTallyIDDictionary;

const cQelTypeReg kLaunchTable[] = {
    function(kVoid, "LaunchURL", entry(&LaunchURL), "Open a web address or a local file in the browser"),
    parm(kString, "url"),
    parm(kScreenWindow, "parent", kNil),
    function(kVoid, "LaunchMedia", entry(&LaunchMedia), "Play a media file"),
    parm(kString, "media_loc"),
    parm(kScreenWindow, "parent", kNil),
    parm(kBoolean, "in_background", kTrue),
    function(kDictionary, "GetMediaTypes", entry(&GetMediaTypes), "Return the media file extensions"),
    function(arrayOf(kDouble), "MeasureCharacters", entry(&MeasureCharacters),
             "Return the x position after each character of a text"),
    parm(kWindow, "win"),
    parm(kDouble, "start_pos"),
    parm(kString, "txt"),
    parm("cwTextStyle", "style"),
    function(kBoolean, "isLocalImageFile", entry(&isLocalImageFile),
             "Test whether a name is an existing local image file"),
    parm(kString, "fname"),
    parm(kString, "base_path"),
    function(kAny, "customPutFile", entry(&customPutFile), "Ask for a file to write"),
    parm(kScreenWindow, "parent"),
    parm(kString, "prompt", {kQelTypeString, "File Name"}),
    parm(kString, "title", {kQelTypeString, "Put File"}),
    parm(kString, "defaultName", {kQelTypeString, ""}),
    parm(kString, "filterString", {kQelTypeString, ""}),
    parm(kDouble, "x", {kQelTypeDouble, "1"}),
    parm(kDouble, "y", {kQelTypeDouble, "1"}),
    parm("cwWindowCoords", "coordinateUnits", {kQelTypeLong, "1"}),
    parm(kBoolean, "overwritePrompt", kTrue),
    parm(kString, "defaultExtension", {kQelTypeString, ""}),
    end(),
};

void phase1() {}
void phase2() {}
void phase3() { Qel_TypeReg(kLaunchTable); }

const int gPhases = Qel_RegisterPhases(phase1, phase2, phase3);

} // namespace
