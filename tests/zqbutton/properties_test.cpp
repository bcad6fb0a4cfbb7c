/*
 * Tests zqButton's property bag, a QVariantMap keyed by property name. writeProperties saves only
 * the keys that differ from their defaults, and readProperties resets every key missing from the
 * map, so a write followed by a read reproduces the control. The tests also cover colour numbers
 * that arrive as other numeric types, pictures and fonts inside the bag, and the read-only hwnd
 * with its error numbers. They check change notifications, the balloon tooltip built from the tip
 * settings, zqLoadPicture's choice of an @2x file, and the zqControls factory.
 */
#include "zqfactory.h"
#include "zqpicture.h"
#include "zqtest_util.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace zqtest;

TEST(zqButtonProperties, NewControlIsAnEnabledUpButtonThatSavesNothing)
{
    zqButton b;
    // Colour properties are compared as qint32, so defaults with the top bit set read as negative
    // numbers.
    EXPECT_EQ(b.Caption(), QStringLiteral("ctButton1"));
    EXPECT_TRUE(b.Enabled());
    EXPECT_TRUE(b.state());
    EXPECT_FALSE(b.Toggle());
    EXPECT_EQ(b.hwnd(), 0);
    EXPECT_EQ(b.BackColor(), qint32(0x8000000F));
    EXPECT_EQ(b.ForeColor(), qint32(0x80000012));
    EXPECT_EQ(b.MaskColor(), 0xFF0000);
    EXPECT_EQ(b.PicPosition(), 3);
    EXPECT_EQ(b.TipStyle(), clsTooltip::TTStandard);
    // Every property is still at its default, so nothing is saved.
    EXPECT_TRUE(b.writeProperties().isEmpty());
}

TEST(zqButtonProperties, LoadingFillsEveryMissingKeyWithItsDefault)
{
    zqButton b;
    b.setBackColor(0x123456);
    b.setToggle(true);
    b.setState(false);
    b.setEnabled(false);
    b.setPicture(swatch(Qt::red));
    // Reading replaces the whole state. Each key missing from the map goes back to its default,
    // which undoes the settings above, so only Caption differs and only Caption is written.
    b.readProperties({{QStringLiteral("Caption"), QStringLiteral("OK")}});
    EXPECT_EQ(b.Caption(), QStringLiteral("OK"));
    EXPECT_EQ(b.BackColor(), qint32(0x8000000F));
    EXPECT_FALSE(b.Toggle());
    EXPECT_TRUE(b.state());
    EXPECT_TRUE(b.Enabled());
    EXPECT_TRUE(b.Picture().isNull());
    EXPECT_EQ(b.writeProperties(), QVariantMap({{QStringLiteral("Caption"), QStringLiteral("OK")}}));
}

TEST(zqButtonProperties, EveryKeyDifferingFromItsDefaultIsSavedUnderItsNameAndReadBack)
{
    // One entry per saved key, each with a non-default value, so writeProperties must return
    // exactly this map. Any key saved under another name or type breaks the equality.
    const QVariantMap bag = {
        {QStringLiteral("BackColor"), 0xFFFFFF},
        {QStringLiteral("BackColorOver"), 0xEEEEEE},
        {QStringLiteral("BackColorTo"), 0x00FF00},
        {QStringLiteral("BackStyle"), 0},
        {QStringLiteral("BorderColor"), 0x99593B},
        {QStringLiteral("BorderDown"), 1},
        {QStringLiteral("BorderOver"), 1},
        {QStringLiteral("BorderType"), 1},
        {QStringLiteral("Cancel"), true},
        {QStringLiteral("Caption"), QStringLiteral("Close")},
        {QStringLiteral("Default"), true},
        {QStringLiteral("DisableColor"), 0xC0C0C0},
        {QStringLiteral("DownColor"), 0xDDDDDD},
        {QStringLiteral("DrawFocus"), true},
        {QStringLiteral("Enabled"), false},
        {QStringLiteral("EraseBkGnd"), false},
        {QStringLiteral("FillType"), 1},
        {QStringLiteral("FocusBackColor"), 0x111111},
        {QStringLiteral("FocusForeColor"), 0x222222},
        {QStringLiteral("ForeColor"), 0x99593B},
        {QStringLiteral("ForeColorOver"), 0x333333},
        {QStringLiteral("ImageXOffset"), 2},
        {QStringLiteral("ImageYOffset"), -3},
        {QStringLiteral("LineColorDark"), 0x444444},
        {QStringLiteral("LineColorLight"), 0x555555},
        {QStringLiteral("MaskBitmap"), true},
        {QStringLiteral("MaskColor"), 0xFF00FF},
        {QStringLiteral("MousePointer"), 16},
        {QStringLiteral("MultiLine"), 1},
        {QStringLiteral("OffsetPicture"), false},
        {QStringLiteral("ParentHwnd"), 77},
        {QStringLiteral("PicOnly"), true},
        {QStringLiteral("PicPosition"), 0},
        {QStringLiteral("PicXOffset"), 1},
        {QStringLiteral("PicYOffset"), 2},
        {QStringLiteral("RectBottom"), 3},
        {QStringLiteral("RectLeft"), 4},
        {QStringLiteral("RectRight"), 5},
        {QStringLiteral("RectTop"), 6},
        {QStringLiteral("SoundClick"), QStringLiteral("/nonexistent/c.wav")},
        {QStringLiteral("SoundOver"), QStringLiteral("/nonexistent/o.wav")},
        {QStringLiteral("State"), false},
        {QStringLiteral("TextAlign"), 0},
        {QStringLiteral("TextXOffset"), 7},
        {QStringLiteral("TextYOffset"), 8},
        {QStringLiteral("Toggle"), true},
        {QStringLiteral("WhatsThisHelpID"), 4242},
        {QStringLiteral("ToolTip"), QStringLiteral("Close the window")},
        {QStringLiteral("hWnd"), 1234},
    };
    QWidget window;
    zqButton b(&window);
    b.readProperties(bag);
    EXPECT_FALSE(b.state());
    // The path is stored as given, even though no file exists there.
    EXPECT_EQ(b.SoundOver(), QStringLiteral("/nonexistent/o.wav"));
    EXPECT_EQ(b.writeProperties(), bag);

    // The saved tooltip becomes the plain tooltip; no balloon is made at load.
    EXPECT_EQ(b.QWidget::toolTip(), QStringLiteral("Close the window"));
    EXPECT_EQ(b.ToolTip(), QStringLiteral("Close the window"));
    // Loading sets only the text. No clsTooltip object and no tip window exist afterwards.
    EXPECT_EQ(b.balloon(), nullptr);
    EXPECT_EQ(tipWindowCount(), 0);
}

TEST(zqButtonProperties, ColourNumbersMayArriveUnsignedOrAsDoubles)
{
    zqButton b;
    // 0x80000005u does not fit in qint32, but its bit pattern is kept, so it reads back as
    // qint32(0x80000005). The double converts to the same bits, and the qint64 -1 stays -1.
    b.readProperties({{QStringLiteral("BackColor"), QVariant(0x80000005u)},
                      {QStringLiteral("ForeColor"), QVariant(double(0x80000008u))},
                      {QStringLiteral("DownColor"), QVariant(qint64(-1))}});
    EXPECT_EQ(b.BackColor(), qint32(0x80000005));
    EXPECT_EQ(b.ForeColor(), qint32(0x80000008));
    EXPECT_EQ(b.DownColor(), -1);
}

TEST(zqButtonProperties, PicturesAndFontsSurviveTheBag)
{
    QWidget container;
    zqButton a(&container);
    a.setPicture(swatch(Qt::red, 16, 2.0));
    QFont bold = a.font();
    bold.setBold(true);
    a.setFont(bold);
    a.setFontOver(bold);
    const QVariantMap bag = a.writeProperties();
    // The picture is saved as a QByteArray rather than a pixmap, so the bag holds plain data.
    ASSERT_EQ(bag.value(QStringLiteral("Picture")).typeId(), QMetaType::QByteArray);
    ASSERT_TRUE(bag.contains(QStringLiteral("Font")));

    zqButton b(&container);
    b.readProperties(bag);
    // The device pixel ratio of 2 survives the round trip, so the logical size stays 16 x 16
    // instead of growing to 32 x 32.
    EXPECT_EQ(b.Picture().devicePixelRatio(), 2.0);
    EXPECT_EQ(b.Picture().deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_TRUE(b.font().bold());
    EXPECT_TRUE(b.FontOver().bold());

    // Reading a design without a font gives the container's font back.
    b.readProperties({});
    EXPECT_EQ(b.font(), container.font());
    EXPECT_FALSE(b.writeProperties().contains(QStringLiteral("Font")));
}

TEST(zqButtonProperties, HighDpiPictureFilesArePreferredOnHighDpiScreens)
{
    const QString dir = testenv::makeDir(QStringLiteral("pictures"));
    QImage one(16, 16, QImage::Format_ARGB32);
    one.fill(Qt::red);
    QImage two(32, 32, QImage::Format_ARGB32);
    two.fill(Qt::blue);
    ASSERT_TRUE(one.save(dir + QStringLiteral("/go.png")));
    ASSERT_TRUE(two.save(dir + QStringLiteral("/go@2x.png")));
    const QPixmap low = zqLoadPicture(dir + QStringLiteral("/go.png"), 1.0);
    const QPixmap high = zqLoadPicture(dir + QStringLiteral("/go.png"), 2.0);
    EXPECT_EQ(low.devicePixelRatio(), 1.0);
    EXPECT_EQ(high.devicePixelRatio(), 2.0);
    EXPECT_EQ(high.deviceIndependentSize(), low.deviceIndependentSize());
    EXPECT_TRUE(zqLoadPicture(dir + QStringLiteral("/missing.png"), 2.0).isNull());
}

TEST(zqButtonProperties, HwndIsReadOnlyWithTheNumberOfTheMode)
{
    QWidget window;
    zqButton b(&window);
    // setHwnd reports failure through a zqResult. The number is 382 at run time and 387 in design
    // mode, each with a non-empty description.
    const zqResult runTime = b.setHwnd(5);
    EXPECT_EQ(runTime.number, 382);
    EXPECT_FALSE(runTime.description.isEmpty());
    b.setDesignMode(true);
    EXPECT_EQ(b.setHwnd(5).number, 387);
    // A write through the meta-object is refused as well, and QObject::setProperty returns false.
    EXPECT_FALSE(b.setProperty("hwnd", 5));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Once the window is shown, hwnd is the top-level window's native id as qint32, and the saved
    // hWnd follows it.
    EXPECT_NE(b.hwnd(), 0);
    EXPECT_EQ(b.hwnd(), qint32(window.winId()));
    EXPECT_EQ(b.writeProperties().value(QStringLiteral("hWnd")).toInt(), b.hwnd());
}

TEST(zqButtonProperties, SettingAPropertyTellsTheHolderButLoadingDoesNot)
{
    zqButton b;
    QSignalSpy spy(&b, &zqButton::propertyChanged);
    b.setCaption(QStringLiteral("Go"));
    b.setCaption(QStringLiteral("Go")); // unchanged: no news
    b.setTipTitle(QStringLiteral("T"));
    b.setProperty("BackColor", 0x00FF00);
    b.setEnabled(false);
    // Four signals arrive in call order. The repeated unchanged caption sends none, and a write
    // through QObject::setProperty sends one like a setter.
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Caption"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("TipTitle"));
    EXPECT_EQ(spy.at(2).at(0).toString(), QStringLiteral("BackColor"));
    EXPECT_EQ(spy.at(3).at(0).toString(), QStringLiteral("Enabled"));
    spy.clear();
    // Loading changes Caption without any signal.
    b.readProperties({{QStringLiteral("Caption"), QStringLiteral("Loaded")}});
    EXPECT_EQ(spy.count(), 0);
}

TEST(zqButtonProperties, EachToolTipMakesOneBalloonFromTheTipSettingsSetBefore)
{
    QWidget window;
    zqButton b(&window);
    b.setTipStyle(clsTooltip::TTBalloon);
    b.setTipIcon(clsTooltip::TTIconWarning);
    b.setTipTitle(QStringLiteral("First"));
    b.setToolTip(QStringLiteral("one"));
    // The second call replaces the balloon instead of adding one, so one tip window remains. The
    // balloon takes the style, icon and title held at setToolTip time and shows for 3000 ms, not
    // clsTooltip's own default of 5000.
    b.setToolTip(QStringLiteral("two"));
    ASSERT_NE(b.balloon(), nullptr);
    EXPECT_EQ(tipWindowCount(), 1);
    EXPECT_EQ(b.balloon()->TipText(), QStringLiteral("two"));
    EXPECT_EQ(b.balloon()->Style(), clsTooltip::TTBalloon);
    EXPECT_EQ(b.balloon()->Icon(), clsTooltip::TTIconWarning);
    EXPECT_EQ(b.balloon()->VisibleTime(), 3000);
    EXPECT_EQ(b.balloon()->owner(), &b);

    // A title set after the balloon exists does not reach it until the next setToolTip rebuilds
    // the balloon.
    b.setTipTitle(QStringLiteral("Second"));
    EXPECT_EQ(b.balloon()->Title(), QStringLiteral("First"));
    b.setToolTip(QStringLiteral("three"));
    EXPECT_EQ(b.balloon()->Title(), QStringLiteral("Second"));
    EXPECT_EQ(tipWindowCount(), 1);

    // In design mode only the text is kept.
    zqButton d(&window);
    // In design mode setToolTip stores only the text and builds no balloon.
    d.setDesignMode(true);
    d.setToolTip(QStringLiteral("design"));
    EXPECT_EQ(d.balloon(), nullptr);
    EXPECT_EQ(d.ToolTip(), QStringLiteral("design"));
}

TEST(zqButtonFactory, CreatesTheButtonByItsProgrammaticName)
{
    QWidget window;
    QString error;
    // The factory takes a programmatic name, the parent, an initial bag and an optional error
    // string that it fills on failure.
    QWidget *w = zqControls::create(QStringLiteral("zqButtonCtl.zqButton"), &window,
                                    {{QStringLiteral("Caption"), QStringLiteral("Sign Out")}}, &error);
    auto *b = qobject_cast<zqButton *>(w);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parentWidget(), &window);
    EXPECT_EQ(b->Caption(), QStringLiteral("Sign Out"));
    // The name is matched without regard to case.
    EXPECT_NE(qobject_cast<zqButton *>(zqControls::create(QStringLiteral("ZQBUTTONCTL.ZQBUTTON"), &window)), nullptr);

    // An unknown name gives nullptr and an error that quotes it. names() lists the only registered
    // control.
    EXPECT_EQ(zqControls::create(QStringLiteral("zqButtonCtl.zqLabel"), &window, {}, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("zqButtonCtl.zqLabel")));
    EXPECT_EQ(zqControls::names(), QStringList{QStringLiteral("zqButtonCtl.zqButton")});
}
