#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

struct AppState;
struct SystemFacts;

// One failure handed to the error reporter.
struct ErrorDetails
{
    QString area;      // "Option: "
    QString module;    // "Module: "
    QString procedure; // "Procedure: "
    int number = 0;
    QString description;
    QString source;
};

// "Kivra-5-3-2012.err" for 5 March 2012: day and month without leading zeros.
QString ErrorLogFileName(const QDate &day);
// The size rule of the report's RAM lines: "999 bytes", "0.98 KB", "2.00 GB", "512 MB".
QString FormatMemorySize(quint64 bytes);
// `text` with the value of every "access_token=" replaced by "<hidden>": a failure text may carry
// a request address, and a token must reach no log, window or message.
QString HideAccessTokens(QString text);
// The report text; every line ends with CR LF. Access tokens are blanked out of the failure's texts.
QString BuildErrorReport(const ErrorDetails &error, const QString &logFile, const QDateTime &now,
                         const SystemFacts &facts);

class ErrorWindow;
class UserMessageBox;

// The error reporter of a run: appends the report of a failure to the daily log in DataFolder
// (creating the log folder once if missing) and shows it in the error window, whose closing ends
// the program. If the log cannot be written, a message box "<number>  <description>" of that new
// failure is shown instead and the call returns. Without windows (tests, a run without a GUI) the
// report goes to the standard error stream.
class ErrorReporter final
{
public:
    ErrorReporter(const AppState &state, UserMessageBox *messageBox, ErrorWindow *errorWindow)
        : m_state(state), m_messageBox(messageBox), m_errorWindow(errorWindow)
    {}

    void ReportError(const ErrorDetails &error);
    void ReportError(const QString &area, const QString &module, const QString &procedure, int number,
                     const QString &description, const QString &source);
    // Only appends the record, for a failure the caller tells the user about in its own words.
    // False when the log could not be written (the record then goes to the standard error stream).
    bool LogError(const ErrorDetails &error) const;

private:
    bool appendToLog(const ErrorDetails &error, QString *report, QString *failure) const;

    const AppState &m_state;
    UserMessageBox *m_messageBox;
    ErrorWindow *m_errorWindow;
};
