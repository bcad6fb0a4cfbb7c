/*
 * Checks how text from the service becomes one folder entry. SafePhotoFileName keeps the usable
 * part of a photo address and otherwise falls back to the object id with ".jpg". SafeFileName
 * cleans a title, with a fallback of its own. RunFileNames makes repeated names within one run
 * distinct. Each produced name is compared exactly and then checked by expectUsable, which holds
 * the properties every name must keep whatever its input.
 */
#include "base/safefilename.h"

#include <gtest/gtest.h>

#include <QList>
#include <QUrl>

namespace {

// The label goes to SCOPED_TRACE, so a failing row is named in the test output.
struct NameCase
{
    const char *label;
    QString address;
    QString expected;
};

// Every name must be usable as one entry of a folder, whatever the service sent.
void expectUsable(const QString &name)
{
    // Rejects an empty name, either separator, a leading dot (a hidden entry, or "." and ".."),
    // more UTF-8 bytes than MaxFileNameBytes, control characters below 0x20, and the two ranges of
    // bidirectional embedding, override and isolate characters.
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.contains(u'/')) << name.toStdString();
    EXPECT_FALSE(name.contains(u'\\')) << name.toStdString();
    EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    EXPECT_LE(name.toUtf8().size(), MaxFileNameBytes) << name.toStdString();
    for (const QChar ch : name) {
        EXPECT_GE(ch.unicode(), 0x20) << name.toStdString();
        EXPECT_FALSE(ch.unicode() >= 0x202A && ch.unicode() <= 0x202E) << name.toStdString();
        EXPECT_FALSE(ch.unicode() >= 0x2066 && ch.unicode() <= 0x2069) << name.toStdString();
    }
}

TEST(SafeFileName, PhotoAddressesBecomeNamesInsideTheFolder)
{
    // Every row uses the fallback "777", so a row expecting "777.jpg" means nothing usable was
    // left of the address and the id was used instead.
    const QString base = QStringLiteral("http://127.0.0.1:8080/hphotos-ak-snc6/");
    const QString bidi = QString(QChar(0x202E)) + QStringLiteral("gpj.exe");
    // The rows cover several hazards. Query and fragment are dropped, and percent-encoding is
    // decoded exactly once, so "%252F" ends as the literal "%2F" and never as a slash. Decoded
    // separators become "_", control and bidirectional characters are removed, leading dots and
    // blanks go, and non-ASCII letters are kept.
    const QList<NameCase> cases = {
        {"plain", base + QStringLiteral("12345_67890_n.jpg"), QStringLiteral("12345_67890_n.jpg")},
        {"query and fragment left out", base + QStringLiteral("a.jpg?oh=1/2#x"), QStringLiteral("a.jpg")},
        {"ends in /..", base + QStringLiteral("a.jpg/.."), QStringLiteral("777.jpg")},
        {"ends in /.", base + QStringLiteral("a.jpg/."), QStringLiteral("777.jpg")},
        {"ends in /", base + QStringLiteral("a.jpg/"), QStringLiteral("777.jpg")},
        {"empty address", QString(), QStringLiteral("777.jpg")},
        {"encoded slash", base + QStringLiteral("..%2F..%2Fetc%2Fpasswd"), QStringLiteral("_.._etc_passwd")},
        {"encoded dot dot", base + QStringLiteral("%2E%2E"), QStringLiteral("777.jpg")},
        {"encoded backslash", base + QStringLiteral("..%5Cwin.jpg"), QStringLiteral("_win.jpg")},
        {"decoded only once", base + QStringLiteral("a%252Fb.jpg"), QStringLiteral("a%2Fb.jpg")},
        {"encoded NUL", base + QStringLiteral("a%00b.jpg"), QStringLiteral("ab.jpg")},
        {"control characters", base + QStringLiteral("a%0D%0A%09%1B%7Fb.jpg"), QStringLiteral("ab.jpg")},
        {"bidirectional override", base + QString::fromLatin1(QUrl::toPercentEncoding(bidi)),
         QStringLiteral("gpj.exe")},
        {"hidden file", base + QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
        {"blank and dots", base + QStringLiteral("%20.%20.x.jpg"), QStringLiteral("x.jpg")},
        {"spaces decoded", base + QStringLiteral("my%20photo.jpg"), QStringLiteral("my photo.jpg")},
        {"non-ASCII kept", base + QStringLiteral("%C3%A5sa%E2%80%94%F0%9F%93%B7.jpg"),
         QStringLiteral("åsa—") + QString::fromUcs4(U"\U0001F4F7") + QStringLiteral(".jpg")},
        {"raw non-ASCII kept", base + QStringLiteral("Ærø.png"), QStringLiteral("Ærø.png")},
        {"only dots", base + QStringLiteral("...."), QStringLiteral("777.jpg")},
        {"no slash at all", QStringLiteral("bare.gif"), QStringLiteral("bare.gif")},
    };
    // Each row gets both checks, so a new row only needs its expected name.
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = SafePhotoFileName(c.address, QStringLiteral("777"));
        EXPECT_EQ(name.toStdString(), c.expected.toStdString());
        expectUsable(name);
    }
}

TEST(SafeFileName, LongNamesAreCutToTheLimitKeepingTheExtension)
{
    // 300 "x" plus ".jpg" is 304 ASCII bytes. The cut name must fill the limit exactly and still
    // end in "x.jpg", so bytes come off the stem and not the extension.
    const QString ascii = QString(300, u'x') + QStringLiteral(".jpg");
    const QString cut = SafePhotoFileName(QStringLiteral("http://h/") + ascii, QStringLiteral("1"));
    EXPECT_EQ(cut.toUtf8().size(), MaxFileNameBytes);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("x.jpg")));

    // Multi-byte characters are never split, surrogate pairs included.
    QString wide;
    // Each round adds "ø" (two UTF-8 bytes, one UTF-16 unit) and an emoji (four UTF-8 bytes, a
    // surrogate pair). 120 rounds make 720 bytes, so the limit can land inside a character, which
    // is why only at most the limit is checked.
    for (int i = 0; i < 120; ++i)
        wide += QStringLiteral("ø") + QString::fromUcs4(U"\U0001F4F7");
    const QString cutWide = SafeFileName(wide + QStringLiteral(".png"), QStringLiteral("fallback"));
    EXPECT_LE(cutWide.toUtf8().size(), MaxFileNameBytes);
    EXPECT_TRUE(cutWide.endsWith(QStringLiteral(".png")));
    // Converting to UTF-8 and back alters a string holding a lone surrogate, so equality shows no
    // pair was split.
    EXPECT_EQ(QString::fromUtf8(cutWide.toUtf8()), cutWide); // valid UTF-16 throughout
    expectUsable(cutWide);

    // A "." far from the end is no extension: the name is simply cut.
    const QString noExtension = SafeFileName(QStringLiteral("a.") + QString(300, u'b'), QStringLiteral("f"));
    EXPECT_EQ(noExtension.toUtf8().size(), MaxFileNameBytes);
    EXPECT_TRUE(noExtension.startsWith(QStringLiteral("a.b")));
}

TEST(SafeFileName, TitlesAndFallbacks)
{
    // A slash in a title becomes "_", while spaces, the apostrophe and the dash stay.
    EXPECT_EQ(SafeFileName(QStringLiteral("Ann's Photos - Trip / 2011"), QStringLiteral("C")),
              QStringLiteral("Ann's Photos - Trip _ 2011"));
    // A title that cleans to nothing ("..", blanks only, or a lone NUL) gives the fallback
    // unchanged, with no extension added.
    EXPECT_EQ(SafeFileName(QStringLiteral(".."), QStringLiteral("C")), QStringLiteral("C"));
    EXPECT_EQ(SafeFileName(QStringLiteral(" \t"), QStringLiteral("C")), QStringLiteral("C"));
    EXPECT_EQ(SafeFileName(QString(1, QChar(0)), QStringLiteral("C")), QStringLiteral("C"));
    // An object id that is itself unusable still gives a name.
    EXPECT_EQ(SafePhotoFileName(QStringLiteral("http://h/.."), QStringLiteral("../")), QStringLiteral("_.jpg"));
    // An empty id still produces a name, "photo.jpg".
    EXPECT_EQ(SafePhotoFileName(QStringLiteral("http://h/.."), QString()), QStringLiteral("photo.jpg"));
}

TEST(RunFileNames, SameNamesOfOneRunAllSurvive)
{
    // RunFileNames remembers every name it has handed out. A repeat gets " (n)" before the
    // extension, with n counting up from 2 per name, and "A.JPG" counts as a repeat of "a.jpg". A
    // name that was itself issued with a suffix gets its own " (2)" when it comes back.
    RunFileNames names;
    EXPECT_EQ(names.claim(QStringLiteral("a.jpg")), QStringLiteral("a.jpg"));
    EXPECT_EQ(names.claim(QStringLiteral("a.jpg")), QStringLiteral("a (2).jpg"));
    EXPECT_EQ(names.claim(QStringLiteral("A.JPG")), QStringLiteral("A (3).JPG")); // case-insensitive volumes
    EXPECT_EQ(names.claim(QStringLiteral("a (2).jpg")), QStringLiteral("a (2) (2).jpg"));
    EXPECT_EQ(names.claim(QStringLiteral("noext")), QStringLiteral("noext"));
    EXPECT_EQ(names.claim(QStringLiteral("noext")), QStringLiteral("noext (2)"));
    EXPECT_EQ(names.claim(QStringLiteral("b.jpg")), QStringLiteral("b.jpg"));

    // At the length limit the suffix still fits.
    const QString longName = QString(MaxFileNameBytes - 4, u'y') + QStringLiteral(".jpg");
    EXPECT_EQ(names.claim(longName), longName);
    const QString second = names.claim(longName);
    EXPECT_TRUE(second.endsWith(QStringLiteral(" (2).jpg")));
    EXPECT_LE(second.toUtf8().size(), MaxFileNameBytes);
}

} // namespace
