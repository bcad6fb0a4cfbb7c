/*
 * Tests the pure gallery-menu helpers. It covers the mapping between captions and album actions or
 * options in both directions, which zoom options each zoom level offers and what a step yields,
 * and which stored album addresses turn into a URL to open.
 */
#include "browser/gallerymenus.h"

#include <gtest/gtest.h>

using namespace GalleryMenus;

namespace {

// The window hands back captions as shown (with their leading space); other texts choose nothing.
TEST(GalleryMenus, CaptionsMapBothWays)
{
    // Every action must come back from its caption both as written and with the single leading
    // space that the window adds.
    for (const AlbumAction action : albumActions()) {
        EXPECT_EQ(albumActionOf(caption(action)), action);
        EXPECT_EQ(albumActionOf(QLatin1Char(' ') + caption(action)), action);
    }
    EXPECT_EQ(caption(AlbumAction::Download), QStringLiteral("Download Album to Computer"));
    EXPECT_EQ(optionOf(QStringLiteral(" Zoom In")), Option::ZoomIn);
    EXPECT_EQ(optionOf(QStringLiteral("Find...")), Option::Find);
    EXPECT_FALSE(albumActionOf(QStringLiteral("Download")).has_value());
    EXPECT_FALSE(optionOf(QString()).has_value());
}

TEST(GalleryMenus, ZoomStepsBetweenOneAndTwoHundred)
{
    // At 100 only zooming in is offered and at 200 only zooming out; Find is offered at both
    // levels.
    EXPECT_EQ(options(100), (QList<Option>{Option::ZoomIn, Option::Find}));
    EXPECT_EQ(options(200), (QList<Option>{Option::ZoomOut, Option::Find}));
    EXPECT_EQ(zoomAfter(Option::ZoomIn, 100), 200);
    EXPECT_EQ(zoomAfter(Option::ZoomOut, 200), 100);
    // Zooming out is clamped, so 100 stays 100, and Find leaves the zoom unchanged.
    EXPECT_EQ(zoomAfter(Option::ZoomOut, 100), 100);
    EXPECT_EQ(zoomAfter(Option::Find, 200), 200);
}

TEST(GalleryMenus, OnlyAWebAddressLeavesTheProgram)
{
    struct Case
    {
        const char *stored;
        const char *opened; // empty: nothing opens
    };
    // The escaped "&amp;" in the first stored address is unescaped before opening. The script,
    // file and empty entries expect an empty QUrl, which counts as nothing opening.
    const Case cases[] = {
        {"https://service.example/album?id=1&amp;set=a", "https://service.example/album?id=1&set=a"},
        {"http://service.example/a", "http://service.example/a"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(albumAddress(QString::fromLatin1(c.stored)), QUrl(QString::fromLatin1(c.opened)));
    }
}

} // namespace
