#pragma once

#include <QObject>
#include <QString>

class ErrorReporter;
class QFrame;
class QLineEdit;
class QTableWidget;
class QWidget;
struct BrowserSession;
struct BrowsingState;

// The search box of the main window's title strip (`searchText` in `fraSearchBar`) and its
// suggestion list (`vsgrdFeed` in `fraName`): the "Search" placeholder, focus in and out, key
// release with Escape, Enter and other keys, and the list's own choices. The chosen owner is
// taken by the main window's search action, which this asks for with searchRequested().
class FriendSearchBar final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FriendSearchBar)
public:
    // The search bar goes into `titleStrip`, the list frame into `window` (it drops over the
    // window's content).
    FriendSearchBar(BrowserSession &session, BrowsingState &browsing, ErrorReporter &reporter, QWidget *titleStrip,
                    QWidget *window);

    QFrame *searchBar() const { return m_searchBar; }
    QFrame *listFrame() const { return m_listFrame; }
    QLineEdit *searchText() const { return m_text; }
    QTableWidget *grid() const { return m_grid; }

    // LoadFriendsNames: fills the list with the owners matching `name` ("" or "All": everybody).
    void LoadFriendsNames(const QString &name = QString());
    void FraNameVisible(bool visible);
    // Hides the list and puts the chosen owner's name, or "Search", back into the box.
    void closeList();
    // The list's selected owner: empty id when no data row is selected.
    bool hasSelectedRow() const;
    QString selectedId() const;
    QString selectedCount() const;
    void clearSelection();
    void setBoxText(const QString &text);
    bool namesLoading() const { return m_namesLoading; }
    // The control that takes the focus after Escape.
    void setEscapeFocus(QWidget *target) { m_escapeFocus = target; }

Q_SIGNALS:
    void searchRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusIn();
    void focusOut();
    void keyReleased(int key);
    void chooseFromGrid();
    void rowChanged(int row);

    BrowserSession &m_session;
    BrowsingState &m_browsing;
    ErrorReporter &m_reporter;
    QFrame *m_searchBar = nullptr;
    QLineEdit *m_text = nullptr;
    QFrame *m_listFrame = nullptr;
    QTableWidget *m_grid = nullptr;
    QWidget *m_escapeFocus = nullptr;
    QString m_lastChosenName;
    bool m_namesLoading = false;
};
