// Reading and writing the control's saved design (a property bag).
#include "zqbutton.h"

#include "zqbuttonface.h"
#include "zqpicture.h"

#include <QApplication>
#include <QMetaProperty>

namespace {

enum class Kind { Colour, Short, Long, Bool, Text, Picture };

struct Key
{
    const char *key;      // name in the bag
    const char *property; // Q_PROPERTY name
    Kind kind;
};

// Every saved key but "Font", "FontOver", "ToolTip" and "hWnd", which have rules of their own.
constexpr Key kKeys[] = {
    {"BackColor", "BackColor", Kind::Colour},
    {"BackColorOver", "BackColorOver", Kind::Colour},
    {"BackColorTo", "BackColorTo", Kind::Colour},
    {"BackImage", "BackImage", Kind::Picture},
    {"BackStyle", "BackStyle", Kind::Short},
    {"BorderColor", "BorderColor", Kind::Colour},
    {"BorderDown", "BorderDown", Kind::Short},
    {"BorderOver", "BorderOver", Kind::Short},
    {"BorderType", "BorderType", Kind::Short},
    {"Cancel", "Cancel", Kind::Bool},
    {"Caption", "Caption", Kind::Text},
    {"Default", "Default", Kind::Bool},
    {"DisableColor", "DisableColor", Kind::Colour},
    {"DownColor", "DownColor", Kind::Colour},
    {"DrawFocus", "DrawFocus", Kind::Bool},
    {"Enabled", "Enabled", Kind::Bool},
    {"EraseBkGnd", "EraseBkGnd", Kind::Bool},
    {"FillType", "FillType", Kind::Short},
    {"FocusBackColor", "FocusBackColor", Kind::Colour},
    {"FocusForeColor", "FocusForeColor", Kind::Colour},
    {"ForeColor", "ForeColor", Kind::Colour},
    {"ForeColorOver", "ForeColorOver", Kind::Colour},
    {"ImageXOffset", "ImageXOffset", Kind::Short},
    {"ImageYOffset", "ImageYOffset", Kind::Short},
    {"LineColorDark", "LineColorDark", Kind::Colour},
    {"LineColorLight", "LineColorLight", Kind::Colour},
    {"MaskBitmap", "MaskBitmap", Kind::Bool},
    {"MaskColor", "MaskColor", Kind::Colour},
    {"MouseIcon", "MouseIcon", Kind::Picture},
    {"MousePointer", "MousePointer", Kind::Short},
    {"MultiLine", "MultiLine", Kind::Short},
    {"OffsetPicture", "OffsetPicture", Kind::Bool},
    {"ParentHwnd", "ParentHwnd", Kind::Long},
    {"PicOnly", "PicOnly", Kind::Bool},
    {"PicPosition", "PicPosition", Kind::Short},
    {"Picture", "Picture", Kind::Picture},
    {"PictureDisabled", "PictureDisabled", Kind::Picture},
    {"PictureDown", "PictureDown", Kind::Picture},
    {"PictureOver", "PictureOver", Kind::Picture},
    {"PicXOffset", "PicXOffset", Kind::Short},
    {"PicYOffset", "PicYOffset", Kind::Short},
    {"RectBottom", "RectBottom", Kind::Short},
    {"RectLeft", "RectLeft", Kind::Short},
    {"RectRight", "RectRight", Kind::Short},
    {"RectTop", "RectTop", Kind::Short},
    {"SoundClick", "SoundClick", Kind::Text},
    {"SoundOver", "SoundOver", Kind::Text},
    {"State", "state", Kind::Bool},
    {"TextAlign", "TextAlign", Kind::Short},
    {"TextXOffset", "TextXOffset", Kind::Short},
    {"TextYOffset", "TextYOffset", Kind::Short},
    {"Toggle", "Toggle", Kind::Bool},
    {"WhatsThisHelpID", "WhatsThisHelpID", Kind::Long},
};

// The defaults of a newly placed control, as bag values.
QVariant defaultOf(const Key &k)
{
    static const QVariantMap defaults = [] {
        const zqButtonSettings d;
        QVariantMap m;
        for (const Key &key : kKeys) {
            if (key.kind == Kind::Picture)
                m.insert(QLatin1String(key.key), QVariant());
        }
        m.insert(QStringLiteral("BackColor"), d.BackColor);
        m.insert(QStringLiteral("BackColorOver"), d.BackColorOver);
        m.insert(QStringLiteral("BackColorTo"), d.BackColorTo);
        m.insert(QStringLiteral("BackStyle"), int(d.BackStyle));
        m.insert(QStringLiteral("BorderColor"), d.BorderColor);
        m.insert(QStringLiteral("BorderDown"), int(d.BorderDown));
        m.insert(QStringLiteral("BorderOver"), int(d.BorderOver));
        m.insert(QStringLiteral("BorderType"), int(d.BorderType));
        m.insert(QStringLiteral("Cancel"), d.Cancel);
        m.insert(QStringLiteral("Caption"), d.Caption);
        m.insert(QStringLiteral("Default"), d.Default);
        m.insert(QStringLiteral("DisableColor"), d.DisableColor);
        m.insert(QStringLiteral("DownColor"), d.DownColor);
        m.insert(QStringLiteral("DrawFocus"), d.DrawFocus);
        m.insert(QStringLiteral("Enabled"), true);
        m.insert(QStringLiteral("EraseBkGnd"), d.EraseBkGnd);
        m.insert(QStringLiteral("FillType"), int(d.FillType));
        m.insert(QStringLiteral("FocusBackColor"), d.FocusBackColor);
        m.insert(QStringLiteral("FocusForeColor"), d.FocusForeColor);
        m.insert(QStringLiteral("ForeColor"), d.ForeColor);
        m.insert(QStringLiteral("ForeColorOver"), d.ForeColorOver);
        m.insert(QStringLiteral("ImageXOffset"), int(d.ImageXOffset));
        m.insert(QStringLiteral("ImageYOffset"), int(d.ImageYOffset));
        m.insert(QStringLiteral("LineColorDark"), d.LineColorDark);
        m.insert(QStringLiteral("LineColorLight"), d.LineColorLight);
        m.insert(QStringLiteral("MaskBitmap"), d.MaskBitmap);
        m.insert(QStringLiteral("MaskColor"), d.MaskColor);
        m.insert(QStringLiteral("MousePointer"), int(d.MousePointer));
        m.insert(QStringLiteral("MultiLine"), int(d.MultiLine));
        m.insert(QStringLiteral("OffsetPicture"), d.OffsetPicture);
        m.insert(QStringLiteral("ParentHwnd"), d.ParentHwnd);
        m.insert(QStringLiteral("PicOnly"), d.PicOnly);
        m.insert(QStringLiteral("PicPosition"), int(d.PicPosition));
        m.insert(QStringLiteral("PicXOffset"), int(d.PicXOffset));
        m.insert(QStringLiteral("PicYOffset"), int(d.PicYOffset));
        m.insert(QStringLiteral("RectBottom"), int(d.RectBottom));
        m.insert(QStringLiteral("RectLeft"), int(d.RectLeft));
        m.insert(QStringLiteral("RectRight"), int(d.RectRight));
        m.insert(QStringLiteral("RectTop"), int(d.RectTop));
        m.insert(QStringLiteral("SoundClick"), d.SoundClick);
        m.insert(QStringLiteral("SoundOver"), d.SoundOver);
        m.insert(QStringLiteral("State"), d.state);
        m.insert(QStringLiteral("TextAlign"), int(d.TextAlign));
        m.insert(QStringLiteral("TextXOffset"), int(d.TextXOffset));
        m.insert(QStringLiteral("TextYOffset"), int(d.TextYOffset));
        m.insert(QStringLiteral("Toggle"), d.Toggle);
        m.insert(QStringLiteral("WhatsThisHelpID"), d.WhatsThisHelpID);
        return m;
    }();
    return defaults.value(QLatin1String(k.key));
}

// 32-bit numbers may arrive as unsigned or 64-bit values (0x8000000F) or as doubles from JSON.
qint32 toLong(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return qint32(quint32(qint64(v.toDouble())));
    return qint32(quint32(v.toLongLong()));
}

QVariant toPropertyValue(const Key &k, const QVariant &v, qreal dpr)
{
    switch (k.kind) {
    case Kind::Colour:
    case Kind::Long: return toLong(v);
    case Kind::Short: return QVariant::fromValue(qint16(v.toInt()));
    case Kind::Bool: return v.toBool();
    case Kind::Text: return v.toString();
    case Kind::Picture: return zqPictureFromValue(v, dpr);
    }
    return v;
}

QFont fontFromValue(const QVariant &v, const QFont &fallback)
{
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
    m_loading = true;
    const qreal dpr = devicePixelRatioF();
    for (const Key &k : kKeys) {
        const QString key = QLatin1String(k.key);
        const QVariant value = bag.contains(key) ? bag.value(key) : defaultOf(k);
        setProperty(k.property, toPropertyValue(k, value, dpr));
    }
    setFont(bag.contains(QStringLiteral("Font"))
                ? fontFromValue(bag.value(QStringLiteral("Font")), font())
                : QFont()); // an unresolved font follows the container's
    if (bag.contains(QStringLiteral("FontOver")))
        m_face->settings().FontOver = fontFromValue(bag.value(QStringLiteral("FontOver")), font());
    else
        m_face->settings().FontOver.reset();

    m_toolTip = bag.value(QStringLiteral("ToolTip")).toString();
    m_balloon.reset();
    QWidget::setToolTip(m_toolTip);
    m_hwnd = toLong(bag.value(QStringLiteral("hWnd"), 0));
    m_loading = false;
    m_face->settingsChanged();
}

QVariantMap zqButton::writeProperties() const
{
    QVariantMap bag;
    for (const Key &k : kKeys) {
        const QVariant value = property(k.property);
        if (k.kind == Kind::Picture) {
            const QPixmap pm = value.value<QPixmap>();
            if (!pm.isNull())
                bag.insert(QLatin1String(k.key), zqPictureToBytes(pm));
            continue;
        }
        QVariant stored = k.kind == Kind::Short ? QVariant(value.toInt()) : value;
        if (stored != defaultOf(k))
            bag.insert(QLatin1String(k.key), stored);
    }
    const QFont container = parentWidget() ? parentWidget()->font() : QApplication::font(this);
    if (font() != container)
        bag.insert(QStringLiteral("Font"), font().toString());
    const auto &over = settings().FontOver;
    if (over && *over != container)
        bag.insert(QStringLiteral("FontOver"), over->toString());
    if (!m_toolTip.isEmpty())
        bag.insert(QStringLiteral("ToolTip"), m_toolTip);
    if (m_hwnd != 0)
        bag.insert(QStringLiteral("hWnd"), m_hwnd);
    return bag;
}
