// The main window: its layout in twips, the search box's keys and list, the filter, and the
// title-strip commands with their questions.
#include "browser_fixture.h"
#include "shell_support.h"

#include "base/twips.h"
#include "browser/frmmainhost.h"
#include "browser/friendsearchbar.h"
#include "shell/frmload.h"
#include "shell/frmsck.h"
#include "browser/mainlayout.h"
#include "store/options.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QUrlQuery>

#include "zqbutton.h"

namespace {

// Builds a MainWindowFixture on the suite's shared service for each test and seeds four owners,
// then activates the window.
class MainWindowTest : public SharedServiceSuite<>
{
protected:
    void SetUp() override
    {
        f = std::make_unique<MainWindowFixture>(*s_service);
        // No start-up question and a catalogue that is not empty: activation starts nothing.
        ASSERT_TRUE(SetStartupBool(false));
        // The seeded album counts are 3, 2, 1 and 1, for 7 in total; clearing the filter later
        // lists exactly these 7.
        seedOwner(QStringLiteral("11"), QStringLiteral("Anna Smith"), 3);
        seedOwner(QStringLiteral("12"), QStringLiteral("Mary Annette"), 2);
        seedOwner(QStringLiteral("13"), QStringLiteral("Joanna Berg"), 1);
        // This name holds an apostrophe, an underscore and a percent sign, so it is used to check
        // that typed text matches literally.
        seedOwner(QStringLiteral("14"), QStringLiteral("Seán O'Brien_100%"), 1);
        ASSERT_TRUE(f->showActive());
    }
    void TearDown() override { f.reset(); }

    QLineEdit *box() const { return f->window->search()->searchText(); }
    QTableWidget *grid() const { return f->window->search()->grid(); }
    QWidget *list() const { return f->window->search()->listFrame(); }
    // Reads column 0 of each row; columns 1 and 2 are hidden.
    QStringList listedNames() const
    {
        QStringList names;
        for (int row = 0; row < grid()->rowCount(); ++row)
            names << grid()->item(row, 0)->text();
        return names;
    }
    void focusBox()
    {
        box()->setFocus();
        // Focus arrives through the event loop, so it is waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return box()->hasFocus(); }));
    }

    std::unique_ptr<MainWindowFixture> f;
};

// Buttons sit 505 twips apart from the right: 15000 - 505 = 14495, then 13990, 13485, 12980 and
// 12475. The bottom bar starts at 9000 - 375 = 8625, so the side borders run from 930 to 8625, a
// height of 7695. The gallery starts at 1020 + 600 + 90 = 1710 and ends at 8625, so it is 6915
// high.
TEST(MainLayout, PlacesStripsAndButtonsInTwips)
{
    MainLayoutInput in;
    in.W = 15000;
    in.H = 9000;
    in.lblHCHeight = 600;
    const MainLayout l = ComputeMainLayout(in);
    EXPECT_EQ(l.fraTitleBar, QRect(0, 0, 15000, 930));
    EXPECT_EQ(l.btnExit.left(), 14495);
    EXPECT_EQ(l.btnMinimize.left(), 13990);
    EXPECT_EQ(l.btnSignOut.left(), 13485);
    EXPECT_EQ(l.btnSearchSetting.left(), 12980);
    EXPECT_EQ(l.btnHelp.left(), 12475);
    EXPECT_EQ(l.imgSepLeft, 13715);
    EXPECT_EQ(l.lblHC, QRect(150, 1020, 14695, 600));
    EXPECT_EQ(l.fraLeftBorder, QRect(0, 930, 60, 7695));
    EXPECT_EQ(l.fraRightBorder, QRect(14940, 930, 60, 7695));
    EXPECT_EQ(l.fraBottomBar, QRect(0, 8625, 15000, 375));
    EXPECT_EQ(l.fraBottomBarMsg.left(), 7500 - 1500);
    EXPECT_EQ(l.ctlFriendAlbum, QRect(60, 1710, 14880, 6915));
    // The search bar is centred: 7500 - 2280 = 5220, with a width of 4560.
    EXPECT_EQ(l.fraSearchBar, QRect(5220, in.searchBarTop, 4560, 375));
    EXPECT_EQ(l.fraName, QRect(5220, in.searchBarTop + 375, 4560, 2010));
    EXPECT_EQ(l.btnFilterClearLeft, 9870);
}

TEST_F(MainWindowTest, LaysItselfOutOnResizeAndSkipsTheLayoutWhileMinimized)
{
    EXPECT_TRUE(f->window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(f->window->windowTitle(), QStringLiteral("Kivra"));
    f->window->showNormal();
    f->window->setGeometry(10, 10, 1000, 600);
    // Checks are made only after the 1000x600 geometry has actually applied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->window->width() == 1000 && f->window->height() == 600; }));
    QWidget *exit = f->child<QWidget>(QStringLiteral("btnExit"));
    QWidget *gallery = f->child<QWidget>(QStringLiteral("ctlFriendAlbum"));
    QWidget *bar = f->child<QWidget>(QStringLiteral("fraSearchBar"));
    QWidget *bottom = f->child<QWidget>(QStringLiteral("fraBottomBar"));
    EXPECT_EQ(exit->x(), TwipsToPixels(15000 - 505));
    EXPECT_EQ(bar->x(), TwipsToPixels(7500 - 2280));
    EXPECT_EQ(bottom->geometry(), QRect(0, 600 - TwipsToPixels(375), 1000, TwipsToPixels(375)));
    EXPECT_EQ(gallery->x(), TwipsToPixels(60));
    EXPECT_EQ(gallery->geometry().right() + 1, 1000 - TwipsToPixels(60));
    EXPECT_EQ(gallery->geometry().bottom() + 1, bottom->y());
    const QLabel *intro = f->child<QLabel>(QStringLiteral("lblHC"));
    // The gallery starts 90 twips below the intro label's bottom, which agrees with the 1710 in
    // the twips layout.
    EXPECT_EQ(gallery->y(), intro->y() - TwipsToPixels(90) + intro->height() + TwipsToPixels(180));
    shelltest::screenshot(f->window.get(), QStringLiteral("mainwindow"));

    f->window->showMinimized();
    const QRect before = gallery->geometry();
    // While minimised, UpdateLayout must leave every geometry as it was.
    f->window->UpdateLayout();
    EXPECT_EQ(gallery->geometry(), before);
}

TEST_F(MainWindowTest, SearchBoxShowsAndFiltersTheListAndEnterChoosesTheOwner)
{
    EXPECT_EQ(box()->text(), QStringLiteral("Search"));
    EXPECT_EQ(box()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(list()->isVisible());

    // Focus on "Search": emptied, the whole list (owners with albums) drops down.
    focusBox();
    EXPECT_EQ(box()->text(), QString());
    ASSERT_TRUE(list()->isVisible());
    // All four seeded owners have albums, so all four are listed.
    EXPECT_EQ(listedNames().size(), 4);
    EXPECT_TRUE(grid()->isColumnHidden(1));
    EXPECT_TRUE(grid()->isColumnHidden(2));

    // A word start matches; a text inside a word does not.
    QTest::keyClicks(box(), QStringLiteral("ann"));
    EXPECT_EQ(box()->text(), QStringLiteral("ann"));
    EXPECT_EQ(listedNames(), (QStringList{QStringLiteral("Anna Smith"), QStringLiteral("Mary Annette")}));
    shelltest::screenshot(f->window.get(), QStringLiteral("mainwindow_search"));

    // Typed wildcards match literally.
    box()->clear();
    QTest::keyClicks(box(), QStringLiteral("O'Brien_100%"));
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Seán O'Brien_100%")});
    box()->clear();
    // No word begins with "%", so nothing is listed even though one name contains it.
    QTest::keyClicks(box(), QStringLiteral("%"));
    EXPECT_EQ(listedNames(), QStringList());
    // The text is set directly, and a key press in the box then refreshes the list; the non-ASCII
    // prefix still matches.
    box()->setText(QStringLiteral("Seá"));
    QTest::keyClick(box(), Qt::Key_End);
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Seán O'Brien_100%")});
    // A thousand brackets match nobody, and the box keeps the full text.
    box()->setText(QString(1000, QLatin1Char('[')));
    QTest::keyClick(box(), Qt::Key_End);
    EXPECT_EQ(listedNames(), QStringList());
    EXPECT_EQ(box()->text().size(), 1000);

    // Escape with no owner chosen puts "Search" back.
    QTest::keyClick(box(), Qt::Key_Escape);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(box()->text(), QStringLiteral("Search"));
    focusBox();

    box()->clear();
    QTest::keyClicks(box(), QStringLiteral("mary"));
    const int listings = f->gallery()->listings();
    // Enter on a one-match list chooses that owner, selects its name and runs exactly one new
    // listing.
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(box()->text(), QStringLiteral("Mary Annette"));
    EXPECT_EQ(box()->selectedText(), QStringLiteral("Mary Annette"));
    EXPECT_FALSE(list()->isVisible());
    // The session holds the owner id and album count as strings.
    EXPECT_EQ(f->window->session().OwnerFilter, QStringLiteral("12"));
    EXPECT_EQ(f->window->session().OwnerAlbumCount, QStringLiteral("2"));
    EXPECT_EQ(f->gallery()->listings(), listings + 1);
    EXPECT_EQ(f->gallery()->listedOwner(), QStringLiteral("12"));
    EXPECT_EQ(f->gallery()->listedCount(), 2);
    QWidget *clear = f->child<QWidget>(QStringLiteral("btnFilterClear"));
    EXPECT_TRUE(clear->property("filterOn").toBool());

    // Escape with a list that matches nobody puts the chosen owner's name back.
    box()->clear();
    QTest::keyClicks(box(), QStringLiteral("zzz"));
    EXPECT_EQ(grid()->rowCount(), 0);
    QTest::keyClick(box(), Qt::Key_Escape);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(box()->text(), QStringLiteral("Mary Annette"));
    // Focus moves to the clear button or into one of its children.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clear->hasFocus() || clear->isAncestorOf(QApplication::focusWidget()); }));

    // Clear filter: every owner again, "Search" in the box; a second press does nothing.
    qobject_cast<zqButton *>(clear)->DoClick();
    EXPECT_EQ(f->window->session().OwnerFilter, QStringLiteral("All"));
    EXPECT_EQ(box()->text(), QStringLiteral("Search"));
    EXPECT_EQ(f->gallery()->listedOwner(), QStringLiteral("All"));
    EXPECT_EQ(f->gallery()->listedCount(), 7);
    EXPECT_FALSE(clear->property("filterOn").toBool());
    // With the filter already off, a second clear adds no listing.
    const int after = f->gallery()->listings();
    qobject_cast<zqButton *>(clear)->DoClick();
    EXPECT_EQ(f->gallery()->listings(), after);
}

TEST_F(MainWindowTest, ClickingAnOwnerInTheListRunsTheSearch)
{
    focusBox();
    ASSERT_TRUE(list()->isVisible());
    // The row is looked up by name because the list order is not assumed.
    const int row = int(listedNames().indexOf(QStringLiteral("Joanna Berg")));
    ASSERT_GE(row, 0);
    const QRect cell = grid()->visualItemRect(grid()->item(row, 0));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(box()->text(), QStringLiteral("Joanna Berg"));
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(f->window->session().OwnerFilter, QStringLiteral("13"));

    // Focus leaving an emptied box shows "Search" again; the gallery taking the focus closes the list.
    focusBox();
    EXPECT_TRUE(list()->isVisible());
    box()->clear();
    f->child<QWidget>(QStringLiteral("ctlFriendAlbum"))->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box()->text() == QStringLiteral("Search"); }));
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(MainWindowTest, ExitAndSignOutAskFirst)
{
    // The preloaded No means neither command ends the program nor touches the tables.
    MessageBox::setNextAnswer(MsgResult::No);
    f->window->exitCommand();
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(MessageBox::lastShown().style, MsgStyle::YesNo + MsgStyle::Question);
    EXPECT_TRUE(f->endings.isEmpty());

    MessageBox::setNextAnswer(MsgResult::No);
    f->window->signOutCommand();
    EXPECT_TRUE(f->endings.isEmpty());
    EXPECT_GT(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums")), 0);

    MessageBox::setNextAnswer(MsgResult::Yes);
    f->window->exitCommand();
    // Exiting with Yes ends with code 0 but keeps the data tables.
    EXPECT_EQ(f->endings, QList<int>{0});
    EXPECT_GT(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblFacebook")), 0);

    // The startup flag is set first, so the 0 read afterwards shows that sign-out reset it.
    ASSERT_TRUE(SetStartupBool(true));
    MessageBox::setNextAnswer(MsgResult::Yes);
    f->window->signOutCommand();
    EXPECT_EQ(f->endings, (QList<int>{0, 0}));
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblFacebook")), 0);
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums")), 0);
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT StartupBool FROM tblOption")), 0);
}

TEST_F(MainWindowTest, TheTraysSignOutAsksAndSignsOutWithOrWithoutTheWindow)
{
    // The probe answers true at once, so the tray never waits for connectivity.
    struct AnsweringProbe final : ConnectivityProbe
    {
        void send(std::function<void(bool)> answered) override { answered(true); }
    } probe;
    BusyWindowHost busy([] { return QList<QPixmap>(); });
    MainWindowParts parts;
    parts.busy = &busy;
    parts.state = &f->sync.state;
    parts.browsing = &f->sync.browsing;
    parts.connectivity = &f->sync.connectivity;
    parts.messageBox = &f->messageBox;
    parts.reporter = &f->sync.reporter;
    // The host reads the fixture's sync pieces and gets a placeholder gallery; the settings dialog
    // always returns nothing.
    parts.client = [this] { return f->sync.client.get(); };
    parts.makeGallery = [this](QWidget *parent, BrowserSession *) -> GalleryHost * {
        return new GalleryPlaceholder(f->sync.browsing, parent);
    };
    parts.showSettings = [](QWidget *) { return std::optional<ToolsOptions>(); };
    frmMainHost host(parts);
    frmLoad tray(f->sync.state, f->sync.connectivity, probe, host, busy);
    tray.setSignOutCommand([&host] { host.signOut(); });

    MessageBox::setNextAnswer(MsgResult::No);
    // The command still matches with surrounding spaces.
    tray.handleCommand(QStringLiteral(" Sign Out "));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Are you sure?"));
    EXPECT_TRUE(f->endings.isEmpty());

    // "Launch Kivra" shows a window of the host's own; its sign-out is the tray's then.
    tray.handleCommand(QStringLiteral("Launch Kivra"));
    ASSERT_TRUE(host.window());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.isLoaded(); }));
    // Once the host is loaded, the busy window is either gone or hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !busy.window() || !busy.window()->isVisible(); }));
    MessageBox::setNextAnswer(MsgResult::Yes);
    tray.handleCommand(QStringLiteral("Sign Out"));
    EXPECT_EQ(f->endings, QList<int>{0});
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblFacebook")), 0);
    EXPECT_EQ(SyncFixture::count(QStringLiteral("SELECT count(*) FROM tblAlbums")), 0);
    // The host does not delete its window here, so the test deletes it.
    delete host.window();
}

TEST_F(MainWindowTest, LinksOpenInTheDefaultBrowserAndSettingsOpens)
{
    f->window->helpCommand();
    f->window->logoCommand();
    f->window->tellFriendsCommand();
    f->window->settingsCommand();
    // Settings opens no link, so only three addresses were opened.
    ASSERT_EQ(f->opened.size(), 3);
    EXPECT_EQ(f->opened[0].toString(), f->sync.state.endpoints.site + QStringLiteral("/kivra/help"));
    EXPECT_EQ(f->opened[1].host(), QUrl(f->sync.state.endpoints.web).host());
    EXPECT_EQ(f->opened[2].path(), QStringLiteral("/sharer/sharer.php"));
    // The share address carries the site, fully decoded, in its u parameter.
    EXPECT_EQ(QUrlQuery(f->opened[2]).queryItemValue(QStringLiteral("u"), QUrl::FullyDecoded),
              f->sync.state.endpoints.site);
    EXPECT_EQ(f->settingsShown, 1);

    // Help that the desktop cannot open says so, with the address.
    f->opener.failure = QStringLiteral("no program for it was found");
    MessageBox::setNextAnswer(MsgResult::OK);
    f->window->helpCommand();
    const QString shown = MessageBox::lastShown().text;
    EXPECT_TRUE(shown.contains(f->sync.state.endpoints.site + QStringLiteral("/kivra/help"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("no program for it was found"))) << shown.toStdString();
}

TEST_F(MainWindowTest, GalleryWorkSwitchesTheTitleStripOff)
{
    // Disabling the title-strip controls also marks the browser busy, and enabling them clears
    // that mark.
    f->window->FRMMainEnableDisableControls(false);
    for (const char *name :
         {"fraSearchBar", "btnFilterClear", "btnExit", "btnSignOut", "btnMinimize", "btnSearchSetting"})
        EXPECT_FALSE(f->child<QWidget>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(f->sync.browsing.BrowserBusy);
    f->window->FRMMainEnableDisableControls(true);
    for (const char *name :
         {"fraSearchBar", "btnFilterClear", "btnExit", "btnSignOut", "btnMinimize", "btnSearchSetting"})
        EXPECT_TRUE(f->child<QWidget>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(f->sync.browsing.BrowserBusy);
}

} // namespace
