#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs the named disabled tests of the current test binary in a child under its own private
// session bus (dbus-run-session), with fresh HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR and no
// DISPLAY, so no keyring of the developer's is touched and no password dialog can open.
// `withKeyring` starts gnome-keyring (unlocked) on that bus first. Fails the calling test unless
// exactly one child test ran and passed; skips it when the tools are missing. The child's output
// must not contain `secret`.
void runUnderPrivateBus(const QString &filter, bool withKeyring, const QString &secret);

// gnome-keyring's name can appear a little after --unlock returns: polls for it.
bool waitForSecretService();

// True when a file below `folder` (other than those named in `except`) holds `needle`.
bool anyFileContains(const QString &folder, const QByteArray &needle, const QStringList &except = {});
