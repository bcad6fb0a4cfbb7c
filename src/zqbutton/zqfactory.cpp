/*
 * Makes controls by programmatic name: create() builds a zqButton and loads its saved properties,
 * and names() lists the one name it accepts.
 */
#include "zqfactory.h"

#include "zqbutton.h"

namespace zqControls {

QStringList names()
{
    return {QLatin1String(zqButton::ProgId)};
}

QWidget *create(const QString &progId, QWidget *parent, const QVariantMap &properties, QString *error)
{
    if (progId.compare(QLatin1String(zqButton::ProgId), Qt::CaseInsensitive) == 0) {
        auto *button = new zqButton(parent);
        button->readProperties(properties);
        return button;
    }
    // Any other name, in any case, leaves the parent untouched and returns null.
    if (error)
        *error = QStringLiteral("No control is registered as \"%1\".").arg(progId);
    return nullptr;
}

} // namespace zqControls
