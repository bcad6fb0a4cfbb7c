/*
 * Tests the error window that ErrorReporter shows through an ErrorWindowHost. The window is modal
 * and the report call does not return while it is open, so each test first arms a polling timer
 * that acts on the window once it shows, then starts the report. SetProgramEndHandler records the
 * exit code in place of ending the program; closing the window either way ends with code 1.
 */
#include "store_fixture.h"
#include "shell_support.h"

#include "base/clock.h"
#include "base/errorreport.h"
#include "shell/frmerror.h"
#include "base/programend.h"
#include "base/roles/errorwindow.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

void whenErrorWindowShows(std::function<void(frmError *)> act)
{
    // No parent; the timer deletes itself once it has acted.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto *w = qobject_cast<frmError *>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // Stopped before `act` runs, so nested event loops inside `act` cannot fire it a
            // second time.
            poll->stop();
            poll->deleteLater();
            act(w);
        }
    });
    poll->start();
}

TEST(ErrorWindow, DetailsToggleAndCloseEndsTheProgram)
{
    StoreFixture f;
    ErrorWindowHost host(f.state);
    ErrorReporter reporter(f.state, &f.boxes, &host);
    int endedWith = -1;
    SetProgramEndHandler([&](int code) { endedWith = code; });
    bool checked = false;
    whenErrorWindowShows([&](frmError *w) {
        checked = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Kivra"));
        EXPECT_FALSE(w->windowIcon().isNull());
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Message"))->text(),
                  QStringLiteral("An unexpected error has occurred, which will cause the program to shut down. If the "
                                 "problem persists, contact the program vendor.\nClick the Details button to view the "
                                 "description of the error."));
        auto *details = w->findChild<QPushButton *>(QStringLiteral("DetailsButton"));
        auto *text = w->findChild<QPlainTextEdit *>(QStringLiteral("Details"));
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Description: database is locked")));
        EXPECT_EQ(details->text(), QStringLiteral("&Details >>"));
        // 149 is the collapsed height and 283 the expanded one; the loop toggles three times to
        // show that the sizes do not drift.
        EXPECT_EQ(w->height(), 149);
        EXPECT_GE(text->y(), w->height()); // out of sight
        shelltest::screenshot(w, QStringLiteral("frmError-collapsed"));
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(details, Qt::LeftButton);
            EXPECT_EQ(details->text(), QStringLiteral("<< &Details"));
            EXPECT_EQ(w->height(), 283);
            EXPECT_LE(text->geometry().bottom(), w->height());
            if (i == 0)
                shelltest::screenshot(w, QStringLiteral("frmError-expanded"));
            QTest::mouseClick(details, Qt::LeftButton);
            EXPECT_EQ(details->text(), QStringLiteral("&Details >>"));
            EXPECT_EQ(w->height(), 149);
        }
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Close")), Qt::LeftButton);
    });
    // A fixed clock makes the log file name predictable: 5 March 2012 gives Kivra-5-3-2012.err.
    Clock::setNow(QDateTime(QDate(2012, 3, 5), QTime(10, 0)));
    reporter.ReportError(QStringLiteral("Mod Main"), QStringLiteral("modGeneric"), QStringLiteral("setConnection"), 5,
                         QStringLiteral("database is locked"), QStringLiteral("SQLite"));
    Clock::setNow({});
    SetProgramEndHandler(nullptr);
    EXPECT_TRUE(checked);
    EXPECT_EQ(endedWith, 1);
    EXPECT_TRUE(QFileInfo::exists(f.state.DataFolder + QStringLiteral("log/Kivra-5-3-2012.err")));
}

TEST(ErrorWindow, ClosingByTheWindowSystemEndsTheProgramToo)
{
    AppState state;
    ErrorWindowHost host(state);
    int endedWith = -1;
    SetProgramEndHandler([&](int code) { endedWith = code; });
    // Closing through close(), not the Close button, must also end the program with code 1.
    whenErrorWindowShows([](frmError *w) { w->close(); });
    host.showError(QStringLiteral("report"));
    SetProgramEndHandler(nullptr);
    EXPECT_EQ(endedWith, 1);
}

} // namespace
