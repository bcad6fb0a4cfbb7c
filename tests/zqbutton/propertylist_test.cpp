#include "zqbutton.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSet>

#include <iterator>

namespace {

struct Listed
{
    const char *name;
    QMetaType type;
};

#define LISTED(type, name, setter, key, kind, byDefault) {#name, QMetaType::fromType<type>()},
const Listed kListed[] = {ZQBUTTON_PROPERTIES(LISTED, LISTED)};
#undef LISTED

// Properties with rules of their own, declared one by one.
const QSet<QString> kByHand = {
    QStringLiteral("Enabled"), QStringLiteral("Font"),     QStringLiteral("FontOver"), QStringLiteral("hwnd"),
    QStringLiteral("ToolTip"), QStringLiteral("TipStyle"), QStringLiteral("TipIcon"),  QStringLiteral("TipTitle"),
};

} // namespace

// Scripts and the saved design reach the properties through the meta-object, so it must offer
// each listed one under its name and type, writable, and nothing that is neither listed nor
// declared by hand (moc reads the list through the include path; a stale or blind moc shows here).
TEST(zqButtonPropertyList, MetaObjectOffersExactlyTheListedAndHandWrittenProperties)
{
    const QMetaObject &mo = zqButton::staticMetaObject;
    QSet<QString> listedNames;
    for (const Listed &p : kListed) {
        listedNames.insert(QString::fromLatin1(p.name));
        const int index = mo.indexOfProperty(p.name);
        ASSERT_GE(index, mo.propertyOffset()) << p.name << " is not a property of zqButton";
        const QMetaProperty mp = mo.property(index);
        EXPECT_EQ(mp.metaType(), p.type) << p.name << " is declared as " << mp.typeName();
        EXPECT_TRUE(mp.isWritable()) << p.name;
    }
    EXPECT_EQ(listedNames.size(), qsizetype(std::size(kListed))) << "a name is listed twice";
    EXPECT_FALSE(listedNames.intersects(kByHand));

    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QString name = QString::fromLatin1(mo.property(i).name());
        EXPECT_TRUE(listedNames.contains(name) || kByHand.contains(name))
            << qPrintable(name) << " is neither in the list nor declared by hand";
    }
    EXPECT_EQ(mo.propertyCount() - mo.propertyOffset(), listedNames.size() + kByHand.size());
}
