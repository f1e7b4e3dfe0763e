// What the collection window's printing commands share: the wait before a
// print job is released, the date stamp of the page footers, the job
// dialog, the progress box with its Abort, and the window's selected row
// shown again afterwards.
#ifndef TALLYHALL_PRINTSUPPORT_H
#define TALLYHALL_PRINTSUPPORT_H

#include <cstdint>
#include <functional>
#include <string>

class cQelException;
class cQelPrinterWindow;
class cQelScreenWindow;
class cQelWindow;

// Waits as "PRINT_DELAY" says, with the event loop running: the windows
// stay painted and their timers fire.
void Tally_PrintDelay();

// The current date and time as the footers show it: "dd-MON-yyyy hh24:mi".
std::string Tally_PrintStamp();

// True when the system has a current printer; otherwise the stop alert
// "No printer available" on the window.
bool Tally_PrinterAvailable(cQelWindow *window);
// The printer's job dialog; false when it was cancelled.
bool Tally_PrintJobDialog();

// The progress box of a printing run over the window, at (1, 1) inch;
// "Printing record %d of %d ..." as it goes, raising "printing aborted"
// (2, 2000000) when its Abort was pressed.
void Tally_PrintProgressOpen(cQelScreenWindow *window, std::int32_t count);
void Tally_PrintProgressStep(std::int32_t done, std::int32_t count);
void Tally_PrintProgressClose();

// An error of a print run: a document that could not be started (the
// core's "Can't print: ..." naming the file, whose folder is missing or
// not writable) is told in a stop alert on the window; any other error
// goes on.
void Tally_PrintFailed(cQelWindow *window, cQelException *error);
// Runs part of a print run; false when it failed as above.
bool Tally_PrintRun(cQelWindow *window, const std::function<void()> &run);
// The printer window of a run with its document started, in inches; null
// when it could not be started, the user told as above.
cQelPrinterWindow *Tally_OpenPrinterWindow(cQelWindow *window);

// Destroys the printer window unless it is gone already, which ends its
// document and sends it to the printer.
void Tally_EndPrinterWindow(cQelPrinterWindow *printer);

#endif
