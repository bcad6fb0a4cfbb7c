#pragma once

#include "zqbutton_export.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class QWidget;

// Creates the library's controls by programmatic name, as a window placing controls from its
// saved design does.
namespace zqControls {

// The names create() knows ("zqButtonCtl.zqButton").
ZQBUTTON_EXPORT QStringList names();

// A new control of that name (compared without regard to case) in parent, with the saved
// properties loaded (an empty bag gives a newly placed control). Null and *error set for an
// unknown name.
ZQBUTTON_EXPORT QWidget *create(const QString &progId, QWidget *parent, const QVariantMap &properties = {},
                                QString *error = nullptr);

} // namespace zqControls
