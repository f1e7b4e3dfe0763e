// Launching the browser and the media player, the media file types, the
// x positions of a text's characters, the local-image test and the put-file
// prompt with the application's own overwrite question. Each is also a
// function of the language under its own name.
//
// Programs are started without a shell: the command is an argument vector
// (the preference's command split into words, or xdg-open), and the address
// or file is always one whole argument, whatever characters it holds.
#ifndef TALLYHALL_MEDIALAUNCH_H
#define TALLYHALL_MEDIALAUNCH_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/tallyhall.h"
#include "drovan/platform.h"

class cQelWindow;
class cQelScreenWindow;

// Opens a web address or a local file in the browser; failures are notes
// owned by parent.
void LaunchURL(char *url, cQelScreenWindow *parent);
// The same, returning at once. A browser started in the background that
// ends with a failure within its grace time (as xdg-open does when it
// finds no browser) was not started: its note comes then. then(shown,
// parent) follows once that is known, with the parent window still open
// (else null).
void Tally_LaunchURL(const std::string &url, cQelScreenWindow *parent,
                     std::function<void(bool shown, cQelScreenWindow *parent)> then = {});
// Opens one of the application's help pages (BaseDirectory + page).
void Tally_OpenHelpPage(const char *page);
// Plays a media file; in_background false waits for the player to end.
void LaunchMedia(char *mediaLoc, cQelScreenWindow *parent, std::int32_t inBackground);
// Extension (with its dot, case ignored) to perceived type of the media
// files the system knows, the kinds of picture the image layer reads left
// out; built once into MediaSuffixes.
cQelDictionary *GetMediaTypes();
// Whether a file name ends in the suffix of a picture (a kind the image
// layer reads) or of a media file the system knows, case ignored.
bool Tally_IsImageOrMediaName(const std::string &name);
// start_pos, then the x after each character of txt in win's font with the
// style's bold and italic bits.
cQelArray *MeasureCharacters(cQelWindow *win, double startPos, char *txt, std::int32_t style);
// Whether fname names an existing local image file (relative names are
// taken from base_path).
std::int32_t isLocalImageFile(char *fname, char *basePath);
// The put-file dialog; with overwritePrompt an existing file is only
// returned once the user agrees to overwrite it. NIL when cancelled.
Any customPutFile(cQelScreenWindow *parent, char *prompt, char *title, char *defaultName, char *filterString,
                  double x, double y, std::int32_t coordinateUnits, std::int32_t overwritePrompt,
                  char *defaultExtension);
// The same, for a command that refuses some files: refuses(path) tells the
// user why and answers true, which ends the prompt with NIL before an
// existing file is offered for overwriting.
Any Tally_PutFileRefusing(cQelScreenWindow *parent, char *prompt, char *title, char *defaultName,
                          char *filterString, double x, double y, std::int32_t coordinateUnits,
                          std::int32_t overwritePrompt, char *defaultExtension,
                          const std::function<bool(const std::string &path)> &refuses);

// ---- Starting programs ----

// Starts argv[0] (searched in PATH) with the null-terminated argument
// vector; waits for it when wait is non-zero. 0 when it was started (and,
// waited for, ended), -1 when not. A program not waited for is watched
// from the event loop: one that ends with a failure within a few seconds
// was not started after all (Tally_Launch's settled says so).
using TallyLauncherFn = int (*)(const char *const *argv, int wait);
// Replaces the launcher (tests record the command line instead of running
// it); null puts back the one that starts programs. Returns the previous.
extern "C" TallyLauncherFn Tally_SetLauncher(TallyLauncherFn launcher);
// Runs the command, its words in the system's form (UTF-8), through the
// current launcher. settled(started) is called once the outcome is known:
// at once, or for a program started in the background, from the event
// loop when it ends or its grace time is over.
int Tally_Launch(const std::vector<std::string> &argv, bool wait,
                 std::function<void(bool started)> settled = {});
// The screen window of a handle while it is open, else null.
cQelScreenWindow *Tally_LiveScreenWindow(HWND handle);
// The words of a command text as a shell-free reader takes them: split at
// blanks, with double or single quotes keeping blanks inside a word.
std::vector<std::string> Tally_SplitCommand(const std::string &command);
// The command text shown in a failure note.
std::string Tally_CommandText(const std::vector<std::string> &argv);
// A path from collection data as the file system takes it (backslashes,
// drive letters and the "D|" form of file addresses converted; UTF-8).
std::string Tally_LocalPath(const std::string &path);

#endif
