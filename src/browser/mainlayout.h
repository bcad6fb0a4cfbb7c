#pragma once

#include <QRect>

// The main window's design figures and the positions UpdateLayout gives its strips and controls,
// all in twips. Pure arithmetic, so it can be checked without a window.
struct MainLayoutInput
{
    int W = 0; // the window's outer width and height
    int H = 0;
    int titleBarHeight = 930;
    int leftBorderWidth = 60;
    int rightBorderWidth = 60;
    int bottomBarHeight = 375;
    int bottomMsgWidth = 3000;
    int bottomMsgHeight = 375;
    int lblHCHeight = 600;
    int buttonWidth = 405; // every title-strip button, the hidden close button included
    int buttonHeight = 405;
    int buttonTop = 262;
    int searchBarWidth = 4560;
    int searchBarHeight = 375;
    int searchBarTop = 277;
    int listWidth = 4575;
    int listHeight = 2010;
};

struct MainLayout
{
    QRect fraTitleBar;
    QRect lblHC;
    QRect btnExit, btnMinimize, btnSignOut, btnSearchSetting, btnHelp;
    int imgSepLeft = 0;
    QRect fraLeftBorder, fraBottomBar, fraBottomBarMsg, fraRightBorder;
    QRect ctlFriendAlbum;
    QRect fraSearchBar, fraName;
    int btnFilterClearLeft = 0;
};

MainLayout ComputeMainLayout(const MainLayoutInput &in);

// A twips rectangle in pixels.
QRect TwipsRectToPixels(const QRect &twips);
