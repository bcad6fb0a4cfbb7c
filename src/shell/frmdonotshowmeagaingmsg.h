#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class TitleBar;
struct AppState;

// The album-update question. Without a message it is the start-up question (option
// StartupBool); with one it is the warning before an update (option blnAlbumsUpdatePrompt). The
// answer is left in state.UpdatePromptDeclined.
class frmDoNotShowMeAgaingMsg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDoNotShowMeAgaingMsg)
public:
    explicit frmDoNotShowMeAgaingMsg(AppState &state, QWidget *parent = nullptr);
    // Set before showing.
    void setMessage(const QString &message);

protected:
    void reject() override; // Escape: as the close button

private:
    void answer(bool yes);
    void storeOption();

    AppState &m_state;
    QString m_message;
    TitleBar *m_titleBar = nullptr;
    QLabel *m_label = nullptr;
    QCheckBox *m_doNotShow = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_no = nullptr;
};
