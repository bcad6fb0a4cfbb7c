/*
 * Places the main window's frames, buttons and gallery area from its width and height and the
 * fixed part sizes in the input, all in the input's units. A separate helper converts a finished
 * rectangle from twips to pixels.
 */
#include "mainlayout.h"

#include "base/twips.h"

MainLayout ComputeMainLayout(const MainLayoutInput &in)
{
    MainLayout out;
    const int W = in.W;
    const int H = in.H;
    out.fraTitleBar = QRect(0, 0, W, in.titleBarHeight);
    // Only the left border's x and width are known at this point. Its full rectangle below the
    // title bar is set once the content height is known.
    out.fraLeftBorder.setRect(0, 0, in.leftBorderWidth, 0);

    const int contentLeft = out.fraLeftBorder.left() + in.leftBorderWidth;
    out.lblHC = QRect(contentLeft + 90, out.fraTitleBar.top() + in.titleBarHeight + 90, W - (contentLeft + 245),
                      in.lblHCHeight);

    // Right to left, 100 apart.
    const int exitLeft = W - in.buttonWidth - 100;
    out.btnExit = QRect(exitLeft, in.buttonTop, in.buttonWidth, in.buttonHeight);
    // Each button sits one width plus 100 to the left of the previous one. With W 12000 and width
    // 400, the lefts are 11500 for Exit, then 11000, 10500, 10000 and 9500 for Help.
    out.btnMinimize = out.btnExit.translated(-(in.buttonWidth + 100), 0);
    out.btnSignOut = out.btnMinimize.translated(-(in.buttonWidth + 100), 0);
    out.btnSearchSetting = out.btnSignOut.translated(-(in.buttonWidth + 100), 0);
    out.btnHelp = out.btnSearchSetting.translated(-(in.buttonWidth + 100), 0);
    out.imgSepLeft = out.btnMinimize.left() - 275;

    const int T = out.fraTitleBar.top() + in.titleBarHeight;
    // B is the height between the title bar and the bottom bar. For example, H 9000, T 600 and a
    // bottom bar of 400 give 8000.
    const int B = H - T - in.bottomBarHeight;
    out.fraLeftBorder = QRect(0, T, in.leftBorderWidth, B);
    out.fraBottomBar = QRect(0, T + B, W, in.bottomBarHeight);
    out.fraBottomBarMsg = QRect(W / 2 - in.bottomMsgWidth / 2, 0, in.bottomMsgWidth, in.bottomMsgHeight);
    out.fraRightBorder = QRect(W - in.rightBorderWidth, T, in.rightBorderWidth, B);

    const int galleryLeft = out.fraLeftBorder.left() + in.leftBorderWidth;
    // The gallery spans the gap between the borders and starts lblHCHeight + 180 below the title
    // bar. The heading label, placed at T + 90, sits above it with 90 to spare.
    out.ctlFriendAlbum =
        QRect(galleryLeft, T + in.lblHCHeight + 180, W - galleryLeft - in.rightBorderWidth, B - (in.lblHCHeight + 180));

    out.fraSearchBar = QRect(W / 2 - in.searchBarWidth / 2, in.searchBarTop, in.searchBarWidth, in.searchBarHeight);
    // The name list hangs directly under the search bar, with the same left edge and width.
    out.fraName =
        QRect(out.fraSearchBar.left(), out.fraSearchBar.top() + in.searchBarHeight, in.searchBarWidth, in.listHeight);
    out.btnFilterClearLeft = out.fraSearchBar.left() + in.searchBarWidth + 90;
    return out;
}

QRect TwipsRectToPixels(const QRect &twips)
{
    // Left, top, width and height are each converted on their own.
    return QRect(TwipsToPixels(twips.left()), TwipsToPixels(twips.top()), TwipsToPixels(twips.width()),
                 TwipsToPixels(twips.height()));
}
