// The application's one way to tell or ask a person something: stop and
// note alerts, the yes-or-no question, the three-way choice and the files
// to open and to write. Every area
// shows its alerts through these, the model too, so that a checking run
// that installs the hook sees every one of them.
#ifndef TALLYHALL_TALLYALERT_H
#define TALLYHALL_TALLYALERT_H

#include <cstdint>
#include <string>

class cQelWindow;

// Alerts at (1, 1) inch with the button "OK"; the question answers true
// for its first button. The parent may be null.
void Tally_StopAlert(cQelWindow *parent, const char *message);
void Tally_NoteAlert(cQelWindow *parent, const char *message, const char *button = "OK");
// A note alert with "OK" elsewhere, in the units given.
void Tally_NoteAlertAt(cQelWindow *parent, const char *message, double x, double y, std::int32_t units);
// A stop alert elsewhere, in the parent's units or in those given.
void Tally_StopAlertAt(cQelWindow *parent, const char *message, double x, double y);
void Tally_StopAlertAt(cQelWindow *parent, const char *message, double x, double y, std::int32_t units);
// A note alert `inches` right of and below the window's own corner.
void Tally_NoteAlertBeside(cQelWindow *window, const char *message, double inches);
bool Tally_YesOrNo(cQelWindow *parent, const char *message, const char *yes, const char *no,
                   bool noIsDefault = false);
// The question icon of an alert (cwAlertType).
inline constexpr std::int32_t kTallyQuestionAlert = 2;
// The question at (x, y) in the units given.
bool Tally_YesOrNoAt(cQelWindow *parent, const char *message, const char *yes, const char *no, double x,
                     double y, std::int32_t units);
// Three buttons; answers 1, 2 or 3. Each of the application's three-way
// alerts asks a question, so the icon is the question's unless
// `alertType` (cwAlertType) names another.
std::int32_t Tally_ThreeWay(cQelWindow *parent, const char *message, const char *first, const char *second,
                            const char *third, std::int32_t alertType = kTallyQuestionAlert);
// Where the alerts go instead of the screen (a checking run installs
// one): kind 's' stop, 'n' note, 'q' question, '3' three-way; answers as
// the alert would. Null puts the screen back; returns the previous one.
using TallyAlertFn = int (*)(char kind, const char *message);
extern "C" TallyAlertFn Tally_SetAlertHook(TallyAlertFn hook);
// The get-file dialog at (1, 1) inch; empty when cancelled.
std::string Tally_GetFile(cQelWindow *parent, const char *prompt, const char *title, const char *defaultName,
                          const char *filter);
// The put-file dialog at (x, y) in the units given, which asks about an
// existing file only with overwritePrompt; empty when cancelled.
std::string Tally_PutFile(cQelWindow *parent, const char *prompt, const char *title, const char *defaultName,
                          const char *filter, double x, double y, std::int32_t units,
                          const char *defaultExtension, bool overwritePrompt = false);
// The same hook for the file chooser: answers the chosen path, or null.
using TallyFileFn = const char *(*)(const char *title);
extern "C" TallyFileFn Tally_SetFileHook(TallyFileFn hook);
// Its like for the put-file dialog: answers the path to write, or null.
extern "C" TallyFileFn Tally_SetPutFileHook(TallyFileFn hook);

#endif
