#pragma once

#include <QDialog>

#include <optional>

class ErrorReporter;
class QCheckBox;
class QLabel;
class QPushButton;
class TitleBar;

// The album-update question. Without a message it is the start-up question (option
// StartupBool); with one it is the warning before an update (option blnAlbumsUpdatePrompt). The
// window keeps the answer once it has closed.
class frmDoNotShowMeAgaingMsg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDoNotShowMeAgaingMsg)
public:
    explicit frmDoNotShowMeAgaingMsg(ErrorReporter &reporter, QWidget *parent = nullptr);
    // Set before showing.
    void setMessage(const QString &message);
    // No, or the window closed without an answer.
    bool UpdatePromptDeclined() const { return m_declined; }
    // The value stored for blnAlbumsUpdatePrompt by the warning's answer; nothing otherwise.
    std::optional<bool> AlbumsUpdatePrompt() const { return m_albumsUpdatePrompt; }

protected:
    void reject() override; // Escape: as the close button

private:
    void answer(bool yes);
    void storeOption();

    ErrorReporter &m_reporter;
    QString m_message;
    bool m_declined = true;
    std::optional<bool> m_albumsUpdatePrompt;
    TitleBar *m_titleBar = nullptr;
    QLabel *m_label = nullptr;
    QCheckBox *m_doNotShow = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
};
