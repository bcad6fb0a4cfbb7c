// The page engine's start-up report: its logging category is off for a plain start and left as
// the user's rules have it with --verbose.
#include "app/enginelog.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

TEST(EngineLog, TheEnginesReportIsOffUnlessVerbose)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        bool shown;
    } cases[] = {
        {"verbose", {QStringLiteral("kivra"), QStringLiteral("--verbose")}, true},
        {"plain start", {QStringLiteral("kivra")}, false},
        {"another argument", {QStringLiteral("kivra"), QStringLiteral("--other")}, false},
    };
    for (const auto &c : cases) {
        QLoggingCategory::setFilterRules(QString());
        QuietPageEngineLog(c.arguments);
        const QLoggingCategory engine("qt.webenginecontext");
        EXPECT_EQ(engine.isInfoEnabled(), c.shown) << c.name;
        // Only the engine's report is quietened.
        EXPECT_TRUE(QLoggingCategory("kivra.web.page").isWarningEnabled()) << c.name;
    }
    QLoggingCategory::setFilterRules(QString());
}

} // namespace
