// Reading and writing the control's saved design (a property bag).
#include "zqbutton.h"

#include "zqbuttonface.h"
#include "zqpicture.h"

#include <QApplication>
#include <QMetaProperty>

#include <type_traits>

namespace {

// How each property is held in the saved bag; ZQBUTTON_PROPERTIES names one kind per property.
enum class Kind { Colour, Short, Long, Bool, Text, Picture };

// How each kind is held in the bag: Short as int, Picture as PNG bytes (nothing for none).
QVariant toBagValue(Kind kind, const QVariant &value)
{
    switch (kind) {
    case Kind::Short:
        return value.toInt();
    case Kind::Picture: {
        const QPixmap pm = value.value<QPixmap>();
        return pm.isNull() ? QVariant() : QVariant(zqPictureToBytes(pm));
    }
    default:
        // Other kinds pass through unchanged, so Colour and Long stay qint32 values.
        return value;
    }
}

// Checked at compile time for each listed property: Colour and Long need qint32, Short qint16,
// Bool bool, Text QString and Picture QPixmap.
template <typename T>
constexpr bool kindFitsType(Kind kind)
{
    switch (kind) {
    case Kind::Colour:
    case Kind::Long:
        return std::is_same_v<T, qint32>;
    case Kind::Short:
        return std::is_same_v<T, qint16>;
    case Kind::Bool:
        return std::is_same_v<T, bool>;
    case Kind::Text:
        return std::is_same_v<T, QString>;
    case Kind::Picture:
        return std::is_same_v<T, QPixmap>;
    }
    return false;
}

#define ZQBUTTON_CHECK_KIND(type, name, setter, key, kind, byDefault)                                                  \
    static_assert(kindFitsType<type>(Kind::kind), #name ": the kind does not fit the type");
ZQBUTTON_PROPERTIES(ZQBUTTON_CHECK_KIND, ZQBUTTON_CHECK_KIND)
#undef ZQBUTTON_CHECK_KIND

struct Key
{
    QString key;          // name in the bag
    const char *property; // Q_PROPERTY name
    Kind kind;
    QVariant byDefault; // as the bag would hold it
};

// Every saved key but "Font", "FontOver", "ToolTip" and "hWnd", which have rules of their own.
const QList<Key> &keys()
{
    // Built once on first call; defaults come from a default-constructed zqButtonSettings,
    // converted to bag form so writeProperties can compare stored values directly.
    static const QList<Key> all = [] {
        const zqButtonSettings d;
        return QList<Key>{
#define ZQBUTTON_KEY(type, name, setter, key, kind, byDefault)                                                         \
    {QStringLiteral(key), #name, Kind::kind, toBagValue(Kind::kind, QVariant::fromValue(d.name))},
            ZQBUTTON_PROPERTIES(ZQBUTTON_KEY, ZQBUTTON_KEY)
#undef ZQBUTTON_KEY
                {QStringLiteral("Enabled"), "Enabled", Kind::Bool, true}, // QWidget's own setting
        };
    }();
    return all;
}

// 32-bit numbers may arrive as unsigned or 64-bit values (0x8000000F) or as doubles from JSON.
qint32 toLong(const QVariant &v)
{
    // Doubles truncate to 64 bits and then keep their low 32: 2147483663.0 (0x8000000F) becomes
    // -2147483633, the same bits as the system colour.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return qint32(quint32(qint64(v.toDouble())));
    // Integers of any width keep their low 32 bits, so 0x8000000F read as unsigned or 64-bit also
    // yields -2147483633.
    return qint32(quint32(v.toLongLong()));
}

QVariant toPropertyValue(const Key &k, const QVariant &v, qreal dpr)
{
    switch (k.kind) {
    case Kind::Colour:
    case Kind::Long:
        return toLong(v);
    case Kind::Short:
        return QVariant::fromValue(qint16(v.toInt()));
    case Kind::Bool:
        return v.toBool();
    case Kind::Text:
        return v.toString();
    case Kind::Picture:
        // Pictures are decoded at the button's device pixel ratio.
        return zqPictureFromValue(v, dpr);
    }
    return v;
}

QFont fontFromValue(const QVariant &v, const QFont &fallback)
{
    // A QFont is taken as is; a string is parsed onto a copy of the fallback, and an empty or
    // unparsable one returns the fallback unchanged.
    if (v.typeId() == QMetaType::QFont)
        return v.value<QFont>();
    QFont f = fallback;
    if (!v.toString().isEmpty() && f.fromString(v.toString()))
        return f;
    return fallback;
}

} // namespace

void zqButton::readProperties(const QVariantMap &bag)
{
    // m_loading silences propertyChanged for every setter below.
    m_loading = true;
    const qreal dpr = devicePixelRatioF();
    // Missing keys take their bag-form default, so every listed property is reset, not only those
    // present.
    for (const Key &k : keys())
        setProperty(k.property, toPropertyValue(k, bag.value(k.key, k.byDefault), dpr));
    setFont(bag.contains(QStringLiteral("Font")) ? fontFromValue(bag.value(QStringLiteral("Font")), font())
                                                 : QFont()); // an unresolved font follows the container's
    if (bag.contains(QStringLiteral("FontOver")))
        m_face->settings().FontOver = fontFromValue(bag.value(QStringLiteral("FontOver")), font());
    else
        m_face->settings().FontOver.reset();

    m_toolTip = bag.value(QStringLiteral("ToolTip")).toString();
    // Any balloon is dropped before the plain tooltip is set, so only one tip shows.
    m_balloon.reset();
    QWidget::setToolTip(m_toolTip);
    m_hwnd = toLong(bag.value(QStringLiteral("hWnd"), 0));
    m_loading = false;
    // The final redraw covers FontOver, which was written into the settings directly rather than
    // through assign.
    m_face->settingsChanged();
}

QVariantMap zqButton::writeProperties() const
{
    QVariantMap bag;
    for (const Key &k : keys()) {
        // Each value is turned into bag form and stored only when it differs from the default, so
        // defaults never appear in the bag.
        const QVariant stored = toBagValue(k.kind, property(k.property));
        if (stored != k.byDefault)
            bag.insert(k.key, stored);
    }
    // A font counts as default when it equals the container's: the parent's font, or the
    // application font for this widget when it has no parent.
    const QFont container = parentWidget() ? parentWidget()->font() : QApplication::font(this);
    if (font() != container)
        bag.insert(QStringLiteral("Font"), font().toString());
    const auto &over = settings().FontOver;
    // An unset FontOver, or one equal to the container's font, is not saved.
    if (over && *over != container)
        bag.insert(QStringLiteral("FontOver"), over->toString());
    if (!m_toolTip.isEmpty())
        bag.insert(QStringLiteral("ToolTip"), m_toolTip);
    // A zero window id is left out, matching the 0 that readProperties assumes when the key is
    // missing.
    if (m_hwnd != 0)
        bag.insert(QStringLiteral("hWnd"), m_hwnd);
    return bag;
}
