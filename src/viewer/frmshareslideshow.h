#pragma once

#include "viewer/exportrun.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class TitleBar;
class zqButton;
struct AppState;

// "Create HTML Page": where the exported page goes, which parts it includes, Options for the
// header and footer designer, and Create with its two ways (release or hold the dialog). Every
// showing starts from the defaults; the dialog keeps nothing.
class frmShareSlideshow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmShareSlideshow)
public:
    // `openOptions` opens the designer (the viewer's HeaderFooter).
    frmShareSlideshow(const AppState &state, std::function<void()> openOptions, QWidget *parent = nullptr);

    // The user's choice once the dialog has closed; nullopt when it was cancelled or closed.
    const std::optional<ShareChoice> &choice() const { return m_choice; }

    // Tests: the next save dialog answers `path` at once (nullopt: cancelled).
    static void setNextSaveAnswer(const std::optional<QString> &path);

    static QString releaseItem() { return QStringLiteral(" Create file and release the form"); }
    static QString holdItem() { return QStringLiteral(" Create file but hold the form for next action"); }

private:
    // Options, Create and Cancel, wired.
    QWidget *makeButtonRow();
    void browse();
    void create();
    // The Create menu's items, carried by their actions: the captions are only shown.
    enum class CreateItem { Release = 1, Hold = 2 };
    void createItemChosen(CreateItem item);
    void setPath(const QString &path);

    const AppState &m_state;
    std::function<void()> m_openOptions;
    TitleBar *m_titleBar = nullptr;
    QLineEdit *m_path = nullptr;
    QCheckBox *m_caption = nullptr;
    QCheckBox *m_comment = nullptr;
    QCheckBox *m_profile = nullptr;
    QCheckBox *m_embed = nullptr;
    zqButton *m_send = nullptr;
    QMenu *m_menu = nullptr;
    std::optional<ShareChoice> m_choice;
};
