/*
 * Defines the fixed word lists that sample data is drawn from. Each list is a function-local
 * static QStringList, built on its first call and returned by reference for the rest of the
 * program. Several lists open with entries holding apostrophes, quotes, '%', '_', brackets, '<',
 * '&', line breaks and non-Latin scripts, followed by plain entries. Entries that pack several
 * fields join them with '|', and none of the field texts contain that character.
 */
#include "textpools.h"

namespace textpools {

// Fourteen "first|last" names, each with exactly one '|', so splitting at it gives two parts:
// "Percy|100% Real" gives "Percy" and "100% Real". Spaces, quotes and hyphens stay inside a part.
const QStringList &edgePeople()
{
    // Built once under the C++ rules for static locals, which make first-call initialisation
    // thread-safe; the reference stays valid after return.
    static const QStringList list = {
        QStringLiteral("Seán|O'Brien"),
        QStringLiteral("Zoë|D'Angelo"),
        QStringLiteral("Max_Power|Smith"),
        QStringLiteral("[Nick]|Jones"),
        QStringLiteral("Percy|100% Real"),
        QStringLiteral("Ελένη|Παπαδοπούλου"),
        QStringLiteral("Дмитрий|Иванов"),
        QStringLiteral("太郎|山田"),
        QStringLiteral("محمد|العلي"),
        QStringLiteral("민준|김"),
        QStringLiteral("अनिल|कुमार"),
        QStringLiteral("Łukasz|Żółć"),
        QStringLiteral("Maria Fernanda de los Ángeles|García-Villalobos y Montenegro de la Cruz"),
        QStringLiteral("Bob \"The Builder\"|Baker"),
    };
    return list;
}

// 28 plain first names, mostly ASCII; Chloé, Björn and Renée add accented letters.
const QStringList &firstNames()
{
    static const QStringList list = {
        QStringLiteral("Anna"),  QStringLiteral("Ben"),   QStringLiteral("Chloé"),  QStringLiteral("David"),
        QStringLiteral("Emma"),  QStringLiteral("Felix"), QStringLiteral("Grace"),  QStringLiteral("Hugo"),
        QStringLiteral("Ines"),  QStringLiteral("Jonas"), QStringLiteral("Kira"),   QStringLiteral("Liam"),
        QStringLiteral("Mia"),   QStringLiteral("Noah"),  QStringLiteral("Olivia"), QStringLiteral("Paul"),
        QStringLiteral("Quinn"), QStringLiteral("Rosa"),  QStringLiteral("Sam"),    QStringLiteral("Tess"),
        QStringLiteral("Umar"),  QStringLiteral("Vera"),  QStringLiteral("Will"),   QStringLiteral("Xenia"),
        QStringLiteral("Yusuf"), QStringLiteral("Zara"),  QStringLiteral("Björn"),  QStringLiteral("Renée"),
    };
    return list;
}

// 24 last names; García, Müller and O'Connor bring an accent, an umlaut and an apostrophe.
const QStringList &lastNames()
{
    static const QStringList list = {
        QStringLiteral("Adams"),  QStringLiteral("Berger"),   QStringLiteral("Costa"),    QStringLiteral("Dubois"),
        QStringLiteral("Evans"),  QStringLiteral("Fischer"),  QStringLiteral("García"),   QStringLiteral("Hansen"),
        QStringLiteral("Ito"),    QStringLiteral("Jensen"),   QStringLiteral("Kowalski"), QStringLiteral("Larsen"),
        QStringLiteral("Müller"), QStringLiteral("Nakamura"), QStringLiteral("O'Connor"), QStringLiteral("Peters"),
        QStringLiteral("Rossi"),  QStringLiteral("Schmidt"),  QStringLiteral("Tanaka"),   QStringLiteral("Ueda"),
        QStringLiteral("Vogel"),  QStringLiteral("Weber"),    QStringLiteral("Young"),    QStringLiteral("Zimmermann"),
    };
    return list;
}

// Eight page names that each carry one kind of edge content, such as '%', '_', brackets, quotes,
// '<', '&' or Cyrillic and Japanese text.
const QStringList &edgePages()
{
    static const QStringList list = {
        QStringLiteral("100% Pure Juice"),     QStringLiteral("Snake_Case Fans"),
        QStringLiteral("[Indie] Records"),     QStringLiteral("Café Zoë's"),
        QStringLiteral("Москва Today"),        QStringLiteral("東京 Photo Club"),
        QStringLiteral("The \"Quoted\" Page"), QStringLiteral("Ampersand & Co <Ltd>"),
    };
    return list;
}

// Sixteen plain ASCII words with no edge content.
const QStringList &pageWords()
{
    static const QStringList list = {
        QStringLiteral("City"),   QStringLiteral("Photo"),   QStringLiteral("Music"),    QStringLiteral("Bakery"),
        QStringLiteral("Garden"), QStringLiteral("Cycling"), QStringLiteral("Theatre"),  QStringLiteral("Coffee"),
        QStringLiteral("Travel"), QStringLiteral("Science"), QStringLiteral("Museum"),   QStringLiteral("Football"),
        QStringLiteral("Jazz"),   QStringLiteral("Books"),   QStringLiteral("Wildlife"), QStringLiteral("Design"),
    };
    return list;
}

// 28 album names. The first twelve carry the edge content: an apostrophe, quotes, '<3' with '&',
// '%' and '_' with brackets, four non-Latin scripts and one long name. The rest are plain.
const QStringList &albumNames()
{
    static const QStringList list = {
        QStringLiteral("Profile Pictures"),
        QStringLiteral("Mobile Uploads"),
        QStringLiteral("Wall Photos"),
        QStringLiteral("Dad's 60th"),
        QStringLiteral("\"Best\" of 2011"),
        QStringLiteral("<3 Paris & Lyon"),
        QStringLiteral("50% off_sale [draft]"),
        QStringLiteral("Trip to Kyōto 京都"),
        QStringLiteral("Καλοκαίρι στη Νάξο"),
        QStringLiteral("Лето на даче"),
        QStringLiteral("رحلة إلى البحر"),
        QStringLiteral("A very long album name that goes on and on, sixty chars!"),
        QStringLiteral("Summer 2010"),
        QStringLiteral("Winter Holidays"),
        QStringLiteral("Wedding"),
        QStringLiteral("Birthday Party"),
        QStringLiteral("Hiking in the Alps"),
        QStringLiteral("Garden"),
        QStringLiteral("New Flat"),
        QStringLiteral("Concert Night"),
        QStringLiteral("Timeline Photos"),
        QStringLiteral("Cover Photos"),
        QStringLiteral("Road Trip"),
        QStringLiteral("Graduation"),
        QStringLiteral("Beach Day"),
        QStringLiteral("Christmas"),
        QStringLiteral("Random"),
        QStringLiteral("Untitled Album"),
    };
    return list;
}

// 24 captions. Six are null QString() values, for which isNull() and isEmpty() are both true. The
// rest cover CR LF, LF-only and CR-only breaks, HTML-special characters, surrounding spaces, a
// backslash, an emoji and several scripts.
const QStringList &captions()
{
    static const QStringList list = {
        QString(),
        QStringLiteral("Me & my friends"),
        QStringLiteral("He said \"cheese\""),
        QStringLiteral("It's <awesome>"),
        QStringLiteral("Line one\r\nLine two"),
        QString(),
        QStringLiteral("First line\nsecond line"),
        QStringLiteral("Old Mac line\rnext"),
        QStringLiteral("Ünïcödé ✓ 日本語 😀"),
        QStringLiteral("50% < 100% > 0%"),
        QString(),
        QStringLiteral("  spaces around  "),
        QStringLiteral("Σήμερα στην παραλία"),
        QStringLiteral("What a view!"),
        QString(),
        QStringLiteral("Sunset"),
        QStringLiteral("Back\\slash and /slash"),
        QStringLiteral("Tag: @Anna, #summer"),
        QString(),
        QStringLiteral("Best day ever"),
        QStringLiteral("Семья"),
        QString(),
        QStringLiteral("Can't believe it's over"),
        QStringLiteral("A & B < C > D \"E\" 'F'"),
    };
    return list;
}

// Six places, each as four '|'-separated fields, e.g. "Lyon|Rhône-Alpes|France|69001". The last
// field mixes all-digit, hyphenated and letter-led forms such as "600-8216" and "D02".
const QStringList &cities()
{
    static const QStringList list = {
        QStringLiteral("Berlin|Berlin|Germany|10115"),          QStringLiteral("Lyon|Rhône-Alpes|France|69001"),
        QStringLiteral("Portland|Oregon|United States|97201"),  QStringLiteral("Kyoto|Kyoto|Japan|600-8216"),
        QStringLiteral("São Paulo|São Paulo|Brazil|01000-000"), QStringLiteral("Dublin|Dublin|Ireland|D02"),
    };
    return list;
}

} // namespace textpools
