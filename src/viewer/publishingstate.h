#pragma once

#include <QString>

// Header and footer settings the user chose to keep until the program ends. Only the designer's
// OK writes it; every later export in any album viewer starts from it while `Remember` is set.
struct RememberedHeaderFooter
{
    bool Remember = false;
    QString strHeaderFont1;
    QString strHeaderFont2;
    qint64 lngHeaderBackColor = 0xFFFFFF;
    qint64 lngHeaderForeColor = 0x808080;
    qint64 lngFooterBackColor = 0xFFFFFF;
    qint64 lngFooterForeColor = 0x808080;
    QString StrHeaderLine1;
    QString StrHeaderLine2;
    QString StrFooterText;
};

// What the album viewers, the share dialog and the designer share during one run. Start-up (or
// whoever owns the viewers) keeps the one instance; tests make their own.
struct PublishingState
{
    RememberedHeaderFooter remembered;
    // The album title of the viewer opened last, plain text: what the designer's Reset restores.
    QString DefaultHeaderLine1;
    // A designer is open: the share dialog's Options does not open a second one.
    bool HeaderFooterDesignerOpen = false;
};
