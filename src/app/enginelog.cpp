#include "enginelog.h"

#include <QLoggingCategory>
#include <QStringList>

void QuietPageEngineLog(const QStringList &arguments)
{
    if (arguments.contains(QStringLiteral("--verbose")))
        return;
    // Rules set here rank below QT_LOGGING_RULES and its configuration file, so a user's own rules
    // still show the dump.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                    "qt.webenginecontext.debug=false"));
}
