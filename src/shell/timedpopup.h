#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// A modeless information box that closes itself after `ms` milliseconds (or at OK); the caller
// goes on at once. The box deletes itself.
QMessageBox *ShowTimedPopup(QWidget *parent, const QString &text, const QString &title, int ms);
