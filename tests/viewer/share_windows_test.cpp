/*
 * Tests the share dialog frmShareSlideshow, the header/footer designer frmHTMLHeaderFooter and
 * ShareExport, which chains them into a full export. The dialog and the designer are built
 * directly and driven through child widgets found by object name. Static seams stand in for every
 * modal: Clock::setNow, MessageBox::setNextAnswer, setNextSaveAnswer and setNextColour supply
 * answers and fixed values. The ShareExport tests call exportAlbum, which blocks in modal loops,
 * while a 20 ms timer acts on whichever window is visible, moving through numbered steps. A
 * RecordingOpener collects the pages that would be opened.
 */
#include "recordingopener.h"
#include "testenv.h"

#include "base/appstate.h"
#include "base/clock.h"
#include "base/connectivity.h"
#include "base/errorreport.h"
#include "base/messages.h"
#include "shell/messagebox.h"
#include "viewer/frmhtmlheaderfooter.h"
#include "viewer/frmshareslideshow.h"
#include "viewer/publishingstate.h"
#include "viewer/shareexport.h"
#include "viewer/viewerexport.h"
#include "zqbutton/zqbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Records a failure when no child of that type has that name, but still returns null to the
// caller.
template <typename W>
W *child(QWidget *window, const char *name)
{
    W *found = window->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Clicks the button's focus proxy when it has one, otherwise the button itself.
void clickButton(QWidget *window, const char *name)
{
    auto *button = child<zqButton>(window, name);
    QTest::mouseClick(button->focusProxy() ? button->focusProxy() : button, Qt::LeftButton);
}

// Waits for the window to be exposed, so that later clicks and key presses reach it.
void show(QWidget *window)
{
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
}

// ---- share dialog ----

struct ShareDialogTest : ::testing::Test
{
    AppState state;
    int optionsCalls = 0;
    std::unique_ptr<frmShareSlideshow> dialog;

    ShareDialogTest()
    {
        // A fixed clock makes the timestamp in the default file name exact, shown in 12-hour form
        // as 020709PM.
        Clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        // The Options callback only counts calls, so the designer is never opened here.
        dialog = std::make_unique<frmShareSlideshow>(state, [this] { ++optionsCalls; });
        show(dialog.get());
    }
    // Clears the fixed time, so later tests see the real clock.
    ~ShareDialogTest() override { Clock::setNow({}); }
    QLineEdit *path() { return child<QLineEdit>(dialog.get(), "txtPath"); }
    // The drop menu that the send button opens, holding the two create items.
    QMenu *menu() { return child<QMenu>(dialog.get(), "mnuDropOK"); }
};

TEST_F(ShareDialogTest, StartsFromTheDefaults)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The default file name is built on the desktop from the fixed clock.
    EXPECT_EQ(path()->text(), desktop + QStringLiteral("/Kivra -05Mar2024-020709PM.html"));
    EXPECT_EQ(path()->toolTip(), path()->text());
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), "chkCaption")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog.get(), "chkComment")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog.get(), "chkIncludeProfile")->isChecked());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Create HTML Page"));
}

TEST_F(ShareDialogTest, EmptyPathIsRefusedWithTheMessageAndNoMenu)
{
    path()->clear();
    // The message box is answered ahead of time, so the refusal does not wait for input.
    MessageBox::setNextAnswer(MsgAnswer(1));
    clickButton(dialog.get(), "cmdSend");
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Please select the location where you want to save the file."));
    EXPECT_EQ(MessageBox::lastShown().style.flags(), 64);
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    // After a refusal the dialog stays open and has no choice.
    EXPECT_FALSE(dialog->choice());
}

TEST_F(ShareDialogTest, CreateItemsCloseWithTheChoices)
{
    struct Case
    {
        const char *name;
        int item;
        bool hold;
    };
    for (const Case c : {Case{"release", 0, false}, Case{"hold", 1, true}}) {
        SCOPED_TRACE(c.name);
        // Choosing an item closes the dialog, so each case builds a new one.
        dialog = std::make_unique<frmShareSlideshow>(state, [] {});
        show(dialog.get());
        // A path of blanks passes the empty check and is kept exactly as typed.
        path()->setText(QStringLiteral("   ")); // blanks only are accepted
        child<QCheckBox>(dialog.get(), "chkCaption")->setChecked(false);
        child<QCheckBox>(dialog.get(), "chkComment")->setChecked(true);
        clickButton(dialog.get(), "cmdSend");
        ASSERT_TRUE(QTest::qWaitFor([this] { return menu()->isVisible(); }));
        ASSERT_EQ(menu()->actions().size(), 2);
        EXPECT_EQ(menu()->actions()[0]->text(), QStringLiteral(" Create file and release the form"));
        EXPECT_EQ(menu()->actions()[1]->text(), QStringLiteral(" Create file but hold the form for next action"));
        // Item 0 releases the form and item 1 holds it. The other choice fields come from the
        // check boxes.
        menu()->actions()[c.item]->trigger();
        ASSERT_TRUE(dialog->choice());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->choice()->SaveLocation, QStringLiteral("   "));
        EXPECT_FALSE(dialog->choice()->IncludeCaption);
        EXPECT_TRUE(dialog->choice()->IncludeComment);
        EXPECT_TRUE(dialog->choice()->IncludeUserProfile);
        EXPECT_EQ(dialog->choice()->blnHoldForm, c.hold);
    }
}

TEST_F(ShareDialogTest, CancelAndCloseGiveNoChoice)
{
    // Closing through cmdExit hides the dialog and leaves no choice.
    clickButton(dialog.get(), "cmdExit");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->choice());
}

TEST_F(ShareDialogTest, BrowseTakesTheChosenPathAsIsAndACancelKeepsTheOld)
{
    const QString before = path()->text();
    // nullopt acts as a cancelled save dialog, and the path stays as it was.
    frmShareSlideshow::setNextSaveAnswer(std::nullopt);
    clickButton(dialog.get(), "btnBrowse");
    EXPECT_EQ(path()->text(), before);
    // The answer is taken unchanged, with no extension added, and it also becomes the tooltip.
    frmShareSlideshow::setNextSaveAnswer(QStringLiteral("/tmp/somewhere/album"));
    clickButton(dialog.get(), "btnBrowse");
    EXPECT_EQ(path()->text(), QStringLiteral("/tmp/somewhere/album"));
    EXPECT_EQ(path()->toolTip(), QStringLiteral("/tmp/somewhere/album"));
}

TEST_F(ShareDialogTest, OptionsOpensTheDesigner)
{
    // btnSequence is the Options button, which calls the callback once.
    QTest::mouseClick(child<QWidget>(dialog.get(), "btnSequence"), Qt::LeftButton);
    EXPECT_EQ(optionsCalls, 1);
}

// ---- designer ----

struct DesignerTest : ::testing::Test
{
    AppState state;
    PublishingState publishing;
    // The designer edits this struct in place: it changes it on OK and leaves it untouched on
    // cancel.
    Pages::ExportHeaderFooter settings =
        Pages::DefaultExportHeaderFooter(QStringLiteral("Ann's Photos - Trip"), state.endpoints.site);
    std::unique_ptr<frmHTMLHeaderFooter> designer;

    // The line that a reset restores into the header pane.
    DesignerTest() { publishing.DefaultHeaderLine1 = QStringLiteral("Ann's Photos - Trip"); }
    // The designer is built on demand, so a test can change settings and publishing first.
    void open()
    {
        designer = std::make_unique<frmHTMLHeaderFooter>(state, publishing, settings);
        show(designer.get());
    }
    QTextEdit *pane(const char *name) { return child<QTextEdit>(designer.get(), name); }
    QComboBox *list(const char *name) { return child<QComboBox>(designer.get(), name); }
    // The colour is set up before the drop button is clicked, so the colour picker returns it
    // without waiting.
    void pickColour(const char *dropButton, QColor colour)
    {
        frmHTMLHeaderFooter::setNextColour(colour);
        QTest::mouseClick(child<QToolButton>(designer.get(), dropButton), Qt::LeftButton);
    }
};

TEST_F(DesignerTest, ShowsTheViewersValuesAndMarksItselfOpen)
{
    open();
    // The flag is set while the designer exists and cleared when it is destroyed.
    EXPECT_TRUE(publishing.HeaderFooterDesignerOpen);
    EXPECT_EQ(list("cboLine1Font")->currentText(), QStringLiteral("18px"));
    EXPECT_EQ(list("cboLine2Font")->currentText(), QStringLiteral("12px"));
    EXPECT_EQ(list("cboHeaderAlign")->currentText(), QStringLiteral("Center"));
    EXPECT_EQ(list("cboLogo")->currentText(), QStringLiteral("None"));
    EXPECT_FALSE(list("cboLogo")->isEnabled());
    EXPECT_EQ(pane("WBHeader")->toPlainText(), QStringLiteral("Ann's Photos - Trip"));
    EXPECT_FALSE(child<QCheckBox>(designer.get(), "chkRemember")->isChecked());
    designer.reset();
    EXPECT_FALSE(publishing.HeaderFooterDesignerOpen);
}

TEST_F(DesignerTest, PanesAreCutBackToTheirLimit)
{
    open();
    struct Case
    {
        const char *name;
        QString typed;
        QString kept;
    };
    const QString hundred(100, QLatin1Char('x'));
    const QList<Case> cases = {
        {"101 characters are cut to 100", hundred + QLatin1Char('y'), hundred},
        {"100 characters with blanks around stay", QStringLiteral("  ") + hundred + QStringLiteral("  "),
         QStringLiteral("  ") + hundred + QStringLiteral("  ")},
        {"exactly 100 stay", hundred, hundred},
    };
    // All three panes keep the same 100-character limit.
    for (const char *paneName : {"WBHeader", "WBHeader2", "WBFooter"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(paneName) + ": " + c.name);
            QTextEdit *edit = pane(paneName);
            edit->clear();
            edit->setFocus();
            // All but the last character are inserted at once, and the last is typed as a key so
            // the limit check runs on typed input. 101 x-y characters are cut to 100, while 100
            // characters with two blanks on each side stay, so the blanks at the ends do not
            // count.
            edit->insertPlainText(c.typed.left(c.typed.size() - 1));
            QTest::keyClicks(edit, c.typed.right(1));
            EXPECT_EQ(edit->toPlainText(), c.kept);
        }
    }
}

TEST_F(DesignerTest, ParagraphsRunTogetherAndTheResultReachesTheViewer)
{
    open();
    QTextEdit *header = pane("WBHeader");
    header->clear();
    header->setFocus();
    // The typed markup comes back escaped. The Return splits the paragraph, and the two parts are
    // joined with no separator.
    QTest::keyClicks(header, QStringLiteral("First <b>"));
    QTest::keyClick(header, Qt::Key_Return);
    QTest::keyClicks(header, QStringLiteral("Second"));
    list("cboLine1Font")->setCurrentText(QStringLiteral("14px"));
    list("cboHeaderAlign")->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand. The footer then
    // follows the header to Right, as the next check shows.
    emit list("cboHeaderAlign")->activated(2);
    EXPECT_EQ(list("cboFooterAlign")->currentText(), QStringLiteral("Right"));
    // The footer is then set apart from the header, to Left.
    list("cboFooterAlign")->setCurrentIndex(0);
    clickButton(designer.get(), "cmdOK");
    EXPECT_EQ(designer->result(), QDialog::Accepted);
    EXPECT_EQ(settings.headerLine1, QStringLiteral("First &lt;b&gt;Second"));
    EXPECT_EQ(settings.headerLine2, QStringLiteral("This page was created using Kivra"));
    EXPECT_EQ(settings.headerFont1, QStringLiteral("14px"));
    EXPECT_EQ(settings.headerAlign, QStringLiteral("Right"));
    EXPECT_EQ(settings.footerAlign, QStringLiteral("Left"));
    // The untouched footer keeps its HTML exactly.
    EXPECT_EQ(settings.footerText, Pages::DefaultExportFooter(state.endpoints.site));
    // With chkRemember unchecked, OK stores nothing in the remembered record.
    EXPECT_FALSE(publishing.remembered.Remember);
}

TEST_F(DesignerTest, HeaderColourCarriesTheFooterAndAFooterColourOnlyItself)
{
    open();
    // Swatches store colours with red in the low byte: QColor(0, 0, 255) becomes 0xFF0000 and
    // (0x12, 0x34, 0x56) becomes 0x563412. A header colour also sets the matching footer colour.
    pickColour("btnHeaderBackColorDD", QColor(0, 0, 255));
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::HeaderBack), 0xFF0000);
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::FooterBack), 0xFF0000);
    // A footer colour changes only the footer.
    pickColour("btnFooterBackColorDD", QColor(0, 128, 0));
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::HeaderBack), 0xFF0000);
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::FooterBack), 0x008000);
    pickColour("btnHeaderForeColorDD", QColor(255, 0, 0));
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::HeaderFore), 0x0000FF);
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::FooterFore), 0x0000FF);
    pickColour("btnFooterForeColorDD", QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::FooterFore), 0x563412);
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::HeaderFore), 0x0000FF);
    // A cancelled dialog changes nothing.
    frmHTMLHeaderFooter::setNextColour(std::nullopt);
    QTest::mouseClick(child<QToolButton>(designer.get(), "btnHeaderBackColorDD"), Qt::LeftButton);
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::HeaderBack), 0xFF0000);

    // With Remember checked, OK copies the settings into publishing.remembered.
    child<QCheckBox>(designer.get(), "chkRemember")->setChecked(true);
    clickButton(designer.get(), "cmdOK");
    EXPECT_EQ(settings.headerBackColor, 0xFF0000);
    EXPECT_EQ(settings.footerBackColor, 0x008000);
    EXPECT_EQ(settings.footerForeColor, 0x563412);
    EXPECT_TRUE(publishing.remembered.Remember);
    EXPECT_EQ(publishing.remembered.lngFooterBackColor, 0x008000);
    EXPECT_EQ(publishing.remembered.StrHeaderLine1, settings.headerLine1);
}

TEST_F(DesignerTest, ResetThenCancelChangesNothing)
{
    publishing.remembered.Remember = true;
    publishing.remembered.StrHeaderLine1 = QStringLiteral("kept");
    settings.headerLine1 = QStringLiteral("Custom <i>title</i>");
    settings.headerBackColor = 0x00FF00;
    settings.headerAlign = QStringLiteral("Right");
    // A copy to compare against after the cancel.
    const Pages::ExportHeaderFooter before = settings;
    open();
    // The box starts from the remembered record's Remember flag.
    EXPECT_TRUE(child<QCheckBox>(designer.get(), "chkRemember")->isChecked());
    // The answer that lets the reset go ahead, as the checks after it show.
    MessageBox::setNextAnswer(MsgAnswer(6));
    clickButton(designer.get(), "cmdReset");
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(MessageBox::lastShown().style.flags(), 36);
    EXPECT_EQ(pane("WBHeader")->toPlainText(), QStringLiteral("Ann's Photos - Trip"));
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::HeaderBack), 0xFFFFFF);
    // The reset restores the text, the colours and Remember, but not the alignments.
    EXPECT_EQ(list("cboHeaderAlign")->currentText(), QStringLiteral("Right")); // alignments are not reset
    EXPECT_FALSE(child<QCheckBox>(designer.get(), "chkRemember")->isChecked());
    // Cancel throws away the reset. Both the settings and the remembered record keep their earlier
    // values.
    clickButton(designer.get(), "cmdCancel");
    EXPECT_EQ(settings.headerLine1, before.headerLine1);
    EXPECT_EQ(settings.headerBackColor, before.headerBackColor);
    EXPECT_TRUE(publishing.remembered.Remember);
    EXPECT_EQ(publishing.remembered.StrHeaderLine1, QStringLiteral("kept"));
}

TEST_F(DesignerTest, ResetAnsweredNoKeepsEverything)
{
    open();
    pickColour("btnHeaderBackColorDD", QColor(0, 0, 255));
    // With this answer the reset does nothing, and the blue pick stays.
    MessageBox::setNextAnswer(MsgAnswer(7));
    clickButton(designer.get(), "cmdReset");
    EXPECT_EQ(designer->swatchColour(frmHTMLHeaderFooter::HeaderBack), 0xFF0000);
}

TEST_F(DesignerTest, ResetThenOkGivesTheDefaultsAsText)
{
    // A default holding markup and an apostrophe. After reset and OK it comes back fully escaped,
    // with the apostrophe as &#39;.
    publishing.DefaultHeaderLine1 = QStringLiteral("Bob's <script>x</script>");
    open();
    MessageBox::setNextAnswer(MsgAnswer(6));
    clickButton(designer.get(), "cmdReset");
    clickButton(designer.get(), "cmdOK");
    EXPECT_EQ(settings.headerLine1, QStringLiteral("Bob&#39;s &lt;script&gt;x&lt;/script&gt;"));
    EXPECT_EQ(settings.headerFont2, QStringLiteral("12px"));
    EXPECT_TRUE(settings.footerText.contains(QStringLiteral("target=\"_blank\"")));
}

TEST(ShareExportTest, OptionsWhileADesignerIsOpenDoesNothing)
{
    AppState state;
    PublishingState publishing;
    publishing.HeaderFooterDesignerOpen = true;
    // None of the null parts is touched, because HeaderFooter returns at once while the flag is
    // set.
    ShareExport share(state, publishing, nullptr, nullptr, nullptr);
    Pages::ExportHeaderFooter settings;
    share.HeaderFooter(settings); // returns at once: a second designer would wait here for input
    // No designer window was created.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmHTMLHeaderFooter *>(w), nullptr);
}

// Returns the first visible top-level window of type W, or null when there is none.
template <typename W>
W *visibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// The whole road through the entry point: a file with "hold", the designer through Options, a
// second file with "release"; each written, announced and opened.
TEST(ShareExportTest, HoldThenOptionsThenRelease)
{
    AppState state;
    // The resources folder is new and has no style sheet, so the run must make one.
    state.ResourcesFolder = testenv::makeDir(QStringLiteral("resources")) + QLatin1Char('/');
    const QString folder = testenv::makeDir(QStringLiteral("pages"));
    PublishingState publishing;
    QWidget viewer;
    ShareExport share(state, publishing, nullptr, nullptr, &viewer);
    RecordingOpener opener;
    share.setOpener(&opener);
    ExportAlbum album;
    album.albumTitle = QStringLiteral("Ann's Photos - Trip");
    for (int n = 0; n < 3; ++n) {
        Pages::ExportPhoto photo;
        photo.srcBig = QStringLiteral("http://127.0.0.1:9/b%1.jpg").arg(n);
        photo.caption = QStringLiteral("Caption %1").arg(n);
        photo.objectId = QString::number(n);
        photo.created = QStringLiteral("0");
        photo.src = QStringLiteral("http://127.0.0.1:9/s%1.jpg").arg(n);
        photo.selected = QStringLiteral("0");
        photo.link = QStringLiteral("http://127.0.0.1:9/p%1").arg(n);
        album.photos << photo;
    }

    // Runs 0 to 4: first dialog, second dialog, designer, dialog again after the designer,
    // finished.
    int step = 0;
    // A QPointer, because the first dialog may be deleted. Once it is, the pointer is null and
    // cannot compare equal to the new dialog, even at the same address.
    QPointer<frmShareSlideshow> handled;
    QTimer poll;
    poll.setInterval(20);
    // The timer fires inside exportAlbum's modal loops, so the slot acts on whatever window is up
    // at the time.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        frmShareSlideshow *dialog = visibleWindow<frmShareSlideshow>();
        frmHTMLHeaderFooter *designer = visibleWindow<frmHTMLHeaderFooter>();
        // Fills in the path, presses send and triggers a menu item: 0 releases the form and 1
        // holds it.
        auto create = [&](const QString &name, int item) {
            dialog->findChild<QLineEdit *>(QStringLiteral("txtPath"))->setText(folder + QLatin1Char('/') + name);
            clickButton(dialog, "cmdSend");
            auto *menu = dialog->findChild<QMenu *>(QStringLiteral("mnuDropOK"));
            menu->actions().at(item)->trigger();
        };
        if (step == 0 && dialog) {
            ++step;
            handled = dialog;
            // The held choice writes one.html and brings the dialog back.
            create(QStringLiteral("one.html"), 1);
        } else if (step == 1 && dialog && dialog != handled.data()) {
            ++step;
            // Back with the starting choices, whatever was chosen before.
            EXPECT_TRUE(dialog->findChild<QCheckBox *>(QStringLiteral("chkCaption"))->isChecked());
            // Clicked from outside this slot: the designer's modal loop must not run inside the
            // poll's own timer event, which would not fire again until it returned.
            QPointer<QWidget> options = dialog->findChild<QWidget *>(QStringLiteral("btnSequence"));
            QTimer::singleShot(0, options, [options] { QTest::mouseClick(options, Qt::LeftButton); });
        } else if (step == 2 && designer) {
            ++step;
            auto *line2 = designer->findChild<QTextEdit *>(QStringLiteral("WBHeader2"));
            line2->clear();
            QTest::keyClicks(line2, QStringLiteral("Second line"));
            clickButton(designer, "cmdOK");
        } else if (step == 3 && dialog && !designer) {
            ++step;
            dialog->findChild<QCheckBox *>(QStringLiteral("chkCaption"))->setChecked(false);
            // The released choice writes two.html and ends exportAlbum.
            create(QStringLiteral("two.html"), 0);
        }
    });
    poll.start();
    EXPECT_EQ(share.exportAlbum(album, Pages::ExportSet::All, true), 2);
    poll.stop();
    EXPECT_EQ(step, 4);
    EXPECT_EQ(opener.openedFiles(),
              (QStringList{folder + QStringLiteral("/one.html"), folder + QStringLiteral("/two.html")}));
    QFile two(folder + QStringLiteral("/two.html"));
    ASSERT_TRUE(two.open(QIODevice::ReadOnly));
    const QByteArray bytes = two.readAll();
    // The two bytes of the byte-order mark are skipped before the page is decoded.
    const QString page =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(page.contains(QStringLiteral("Second line - Best viewed")));
    // Captions were turned off for the second file, so the alt text is empty.
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"Photo0\" alt=\"\"")));
    // The style sheet was missing: an empty one is made.
    EXPECT_TRUE(QFile::exists(state.ResourcesFolder + QStringLiteral("DizeZora.css")));
}

// A viewer window keeps one share export for its life, told apart from its other children.
TEST(ViewerShareExport, OnePerViewerWindowAmongItsOtherChildren)
{
    AppState state;
    PublishingState publishing;
    ErrorReporter reporter(state, nullptr, nullptr);
    Connectivity connectivity;
    const ViewerExportParts parts{state, publishing, reporter, nullptr, connectivity, nullptr};
    QWidget viewer, other;
    // Children of other types, so the lookup has to tell the share export apart from them.
    new QWidget(&viewer);
    new QObject(&viewer);
    // A second call on the same viewer returns the same object, and a different window gets its
    // own.
    ShareExport &first = ViewerShareExport(viewer, parts);
    EXPECT_EQ(&ViewerShareExport(viewer, parts), &first);
    EXPECT_NE(&ViewerShareExport(other, parts), &first);
}

// The viewer's page that the desktop's program refuses: the user hears which file, why and where
// it is, after "Done!" (it was "Done!" and nothing else).
TEST(ShareExportTest, APageThatDoesNotOpenIsReportedWithItsFolder)
{
    AppState state;
    state.ResourcesFolder = testenv::makeDir(QStringLiteral("resources-refused")) + QLatin1Char('/');
    const QString folder = testenv::makeDir(QStringLiteral("pages-refused"));
    PublishingState publishing;
    QWidget viewer;
    ShareExport share(state, publishing, nullptr, nullptr, &viewer);
    RecordingOpener opener;
    // The opener reports this reason instead of opening the page.
    opener.failure = QStringLiteral("the program for it failed (browser refused to run)");
    share.setOpener(&opener);
    ExportAlbum album;
    album.albumTitle = QStringLiteral("Ann's Photos - Trip");
    for (int n = 0; n < 2; ++n) {
        Pages::ExportPhoto photo;
        photo.srcBig = QStringLiteral("http://127.0.0.1:9/b%1.jpg").arg(n);
        photo.caption = QStringLiteral("Caption %1").arg(n);
        photo.objectId = QString::number(n);
        photo.created = QStringLiteral("0");
        photo.src = QStringLiteral("http://127.0.0.1:9/s%1.jpg").arg(n);
        photo.selected = QStringLiteral("0");
        photo.link = QStringLiteral("http://127.0.0.1:9/p%1").arg(n);
        album.photos << photo;
    }
    bool created = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        frmShareSlideshow *dialog = visibleWindow<frmShareSlideshow>();
        if (created || !dialog)
            return;
        created = true;
        dialog->findChild<QLineEdit *>(QStringLiteral("txtPath"))->setText(folder + QStringLiteral("/refused.html"));
        clickButton(dialog, "cmdSend");
        dialog->findChild<QMenu *>(QStringLiteral("mnuDropOK"))->actions().at(0)->trigger();
    });
    poll.start();
    // Answers the report ahead of time, so it does not block the export.
    MessageBox::setNextAnswer(MsgResult::OK);
    // The page counts as written even though opening it failed.
    EXPECT_EQ(share.exportAlbum(album, Pages::ExportSet::All, true), 1);
    poll.stop();
    EXPECT_EQ(opener.openedFiles(), QStringList{folder + QStringLiteral("/refused.html")});
    const QString shown = MessageBox::lastShown().text;
    EXPECT_TRUE(shown.contains(QStringLiteral("refused.html"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("browser refused to run"))) << shown.toStdString();
    // The folder appears in native separators.
    EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(folder))) << shown.toStdString();
}

} // namespace
