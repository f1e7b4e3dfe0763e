/*
 * Keeps one process-wide table of dialog entries, copied whole when installed.
 */
#include "wdev/wdlghooks.h"

namespace {
QelDeviceDialogs gDialogs{};
} // namespace

void Qel_InstallDeviceDialogs(const QelDeviceDialogs &dialogs) { gDialogs = dialogs; }

const QelDeviceDialogs &Qel_DeviceDialogs() { return gDialogs; }
