// The album viewer's model without a window: paging by sets of rows, ticks, the current photo, the
// menus' items and rows, and the owner's neighbour albums read from a real catalogue file.
#include "testenv.h"

#include "pages/viewerpage.h"
#include "store/albumstable.h"
#include "store/connection.h"
#include "store/provision.h"
#include "viewer/viewermodel.h"

#include <gtest/gtest.h>

namespace {

QString photoList(int count)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><fql_query_response list=\"true\">");
    for (int n = 0; n < count; ++n)
        xml += QStringLiteral("<photo><pid>p%1</pid><src_big>http://h/%1_n.jpg</src_big><src>http://h/%1_s.jpg</src>"
                              "<caption>c%1</caption><object_id>o%1</object_id><created>1330000000</created>"
                              "<link>http://h/photo.php?fbid=%1</link></photo>")
                   .arg(n);
    return xml + QStringLiteral("</fql_query_response>");
}

ViewerModel modelOf(int photos, const QString &photoId = QString())
{
    ViewerModel model;
    EXPECT_TRUE(model.setPhotoXml(photoList(photos), photoId).isEmpty());
    return model;
}

QString plainThumb(const PhotoTableRow &row)
{
    return row.src;
}

} // namespace

// Seventy photos a set: the first set, then ten rows a set, or every remaining row in show-all
// mode; a set that did not reach the page is taken back from the shown photos.
TEST(ViewerModel, PagesBySetsOfRows)
{
    ViewerModel model = modelOf(150); // 22 rows: 10 + 10 + 2
    const ViewerModel::FirstSet first = model.startGrid();
    EXPECT_EQ(first.lastRow, 9);
    EXPECT_TRUE(first.more);
    EXPECT_TRUE(model.gridView());
    const QString html = model.takeRows(0, first.lastRow, plainThumb);
    EXPECT_EQ(model.shown().size(), 70);
    EXPECT_TRUE(html.contains(QStringLiteral("http://h/69_s.jpg")));
    EXPECT_FALSE(html.contains(QStringLiteral("http://h/70_s.jpg")));
    EXPECT_EQ(model.lastGridRow(), 21);
    EXPECT_TRUE(model.rowsRemain());
    EXPECT_EQ(model.setEnd(model.lastShownRow()), 19);
    model.setShowAll(true);
    EXPECT_EQ(model.setEnd(model.lastShownRow()), 21);

    model.takeRows(10, 19, plainThumb);
    EXPECT_EQ(model.shown().size(), 140);
    model.dropShownAfter(70); // the set did not reach the page
    EXPECT_EQ(model.shown().size(), 70);
    model.takeRows(10, 21, plainThumb);
    model.setLastShownRow(21);
    EXPECT_EQ(model.shown().size(), 150);
    EXPECT_FALSE(model.rowsRemain());

    // A small album is one set with nothing after it.
    ViewerModel small = modelOf(8);
    EXPECT_EQ(small.startGrid().lastRow, 1);
    EXPECT_FALSE(small.rowsRemain());
}

// A tick is a flag of its photo: set from the page's boxes by id, kept across a rebuild of the grid
// (the rebuilt cell is ticked), while the shown copy starts clear as the page's boxes do.
TEST(ViewerModel, TicksByIndexAndByBoxId)
{
    ViewerModel model = modelOf(20);
    model.setTicked(3, true);
    model.setTicked(25, true); // no such photo
    model.setTickedBoxes({QStringLiteral("checkbox_5"), QStringLiteral("checkbox_x"), QStringLiteral("other_6"),
                          QStringLiteral("checkbox_99")},
                         true);
    EXPECT_EQ(model.selectedCount(), 2);
    EXPECT_TRUE(model.photos().at(3).selected);
    EXPECT_TRUE(model.photos().at(5).selected);
    model.setTickedBoxes({QStringLiteral("checkbox_5")}, false);
    EXPECT_EQ(model.selectedCount(), 1);

    model.startGrid();
    const QString html = model.takeRows(0, 2, plainThumb);
    EXPECT_TRUE(html.contains(Pages::ViewerTickCell(3, true)));
    EXPECT_TRUE(html.contains(Pages::ViewerTickCell(4, false)));
    EXPECT_FALSE(model.shown().at(3).selected);
}

TEST(ViewerModel, CurrentPhotoWrapsForwardAndStopsBack)
{
    ViewerModel model = modelOf(3, QStringLiteral("p1"));
    EXPECT_EQ(model.currentPhoto(), 1);
    EXPECT_EQ(model.nextPhoto(), 2);
    EXPECT_EQ(model.nextPhoto(), 0);
    EXPECT_FALSE(model.previousPhoto());
    EXPECT_FALSE(model.setCurrentPhoto(3));
    EXPECT_TRUE(model.setCurrentPhoto(2));
    EXPECT_TRUE(model.previousPhoto());
    EXPECT_EQ(model.currentPhoto(), 1);
}

// Each menu's items carry their action; the captions are only what the user reads, and the rows an
// action names follow the action, whatever the caption says.
TEST(ViewerModel, MenuItemsCarryTheirActions)
{
    struct Case
    {
        int photos;
        ViewerMenu menu;
        QStringList texts;
        QList<ViewerMenuAction> actions;
    };
    const QList<ViewerMenuAction> share = {ViewerMenuAction::Selected, ViewerMenuAction::ThisPage,
                                           ViewerMenuAction::All};
    const QList<Case> cases = {
        {150,
         ViewerMenu::Download,
         {QStringLiteral(" Selected..."), QStringLiteral(" This Page..."), QStringLiteral(" All 150...")},
         share},
        {2,
         ViewerMenu::Share,
         {QStringLiteral(" Selected..."), QStringLiteral(" This Page..."), QStringLiteral(" Both...")},
         share},
        {1,
         ViewerMenu::Download,
         {QStringLiteral(" Selected..."), QStringLiteral(" This Page..."), QStringLiteral(" This One...")},
         share},
        {5,
         ViewerMenu::Collage,
         {QStringLiteral(" All..."), QStringLiteral(" Selected..."), QStringLiteral(" Current...")},
         {ViewerMenuAction::All, ViewerMenuAction::Selected, ViewerMenuAction::Current}},
    };
    for (const Case &c : cases) {
        ViewerModel model = modelOf(c.photos);
        const QList<ViewerMenuEntry> entries = model.menuEntries(c.menu);
        ASSERT_EQ(entries.size(), c.texts.size()) << c.photos;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries.at(i).text, c.texts.at(i)) << c.photos;
            EXPECT_EQ(entries.at(i).action, c.actions.at(i)) << c.photos;
        }
    }

    ViewerModel model = modelOf(150);
    model.startGrid();
    model.takeRows(0, 9, plainThumb);
    model.setTicked(4, true);
    model.setTicked(120, true);
    const QList<ViewerMenuEntry> entries = model.menuEntries(ViewerMenu::Share);
    EXPECT_TRUE(entries.at(0).enabled); // something is ticked
    EXPECT_TRUE(entries.at(1).enabled); // not every photo is shown
    EXPECT_EQ(model.rowsFor(ViewerMenuAction::Selected), (QList<qsizetype>{4, 120}));
    EXPECT_EQ(model.rowsFor(ViewerMenuAction::ThisPage).size(), 70);
    EXPECT_EQ(model.rowsFor(ViewerMenuAction::All).size(), 150);
    EXPECT_TRUE(model.rowsFor(ViewerMenuAction::Current).isEmpty());
    EXPECT_EQ(ViewerExportSet(ViewerMenuAction::ThisPage), Pages::ExportSet::ThisPage);
    EXPECT_EQ(ViewerExportSet(ViewerMenuAction::Current), Pages::ExportSet::None);
}

// The owner's albums, newest first, around this one; an album no longer the owner's has none, and
// a catalogue that cannot be read is a failure the window can log.
TEST(ViewerModel, NeighboursFromTheCatalogue)
{
    const QString albumXml = QStringLiteral("<?xml version=\"1.0\"?><fql_query_response list=\"true\"><album>"
                                            "<owner>o1</owner><name>Two</name><created>1300000000</created>"
                                            "</album></fql_query_response>");
    ViewerModel model = modelOf(3);
    model.setAlbumXml(albumXml);
    ASSERT_TRUE(model.album().found);
    EXPECT_EQ(model.album().ownerId, QStringLiteral("o1"));
    model.setAlbumId(QStringLiteral("a2"));
    {
        // No catalogue open: the failure is said, and no neighbour is made up.
        const Result<void> closed = model.workOutNeighbours();
        EXPECT_FALSE(closed.ok());
        EXPECT_TRUE(model.nextAlbum().isEmpty());
    }

    const QString path = testenv::makeDir(QStringLiteral("viewer")) + QStringLiteral("/KivraPhoto.db");
    const Result<void> created = CreateDatabaseFile(path);
    ASSERT_TRUE(created) << created.error().toStdString();
    const Result<void> opened = OpenDatabase(path, kAppDatabase);
    ASSERT_TRUE(opened) << opened.error().toStdString();
    {
        AlbumsTable table;
        int modified = 40;
        for (const char *id : {"a1", "a2", "a3"})
            ASSERT_TRUE(table.store(AlbumRow{QString::fromLatin1(id), QStringLiteral("o1"), QString(), 1300000000,
                                             QString(), double(modified--), QString(), 3, QString()}));
        ASSERT_TRUE(table.store(AlbumRow{QStringLiteral("b1"), QStringLiteral("o2"), QString(), 1300000000, QString(),
                                         50, QString(), 3, QString()}));
        table.release();
    }
    ASSERT_TRUE(model.workOutNeighbours().ok());
    EXPECT_EQ(model.previousAlbum(), QStringLiteral("a1"));
    EXPECT_EQ(model.nextAlbum(), QStringLiteral("a3"));
    model.setAlbumId(QStringLiteral("b1")); // another owner's album
    ASSERT_TRUE(model.workOutNeighbours().ok());
    EXPECT_TRUE(model.previousAlbum().isEmpty());
    EXPECT_TRUE(model.nextAlbum().isEmpty());
    AppDatabase().close();
    QSqlDatabase::removeDatabase(kAppDatabase);
}
