#pragma once

#include <QColor>
#include <QWidget>

class QPainterPath;

// The top-level window of a tooltip: a bordered rectangle, or a rounded balloon whose pointer
// touches the anchor point. Title (bold, with its icon) above the text.
class zqTipWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(zqTipWindow)

public:
    explicit zqTipWindow(bool balloon);

    void setTitle(const QString &title, int icon); // icon: 0 none, 1 info, 2 warning, 3 error
    void setText(const QString &text);
    // Invalid colours keep the platform's tooltip colours.
    void setColours(const QColor &fore, const QColor &back);

    bool isBalloon() const { return m_balloon; }
    bool hasContent() const { return !m_text.isEmpty() || !m_title.isEmpty(); }
    bool pointsUp() const { return m_pointsUp; }
    // Places the tip for the anchor (a point on screen) and shows it. centred: the tip is centred
    // on the anchor's x.
    void showAt(const QPoint &anchor, bool centred);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QSize bodySize() const;
    QPainterPath outline(qreal inset) const;
    QRect bodyRect() const;
    int titleRowHeight() const;
    void relayout();

    bool m_balloon = false;
    QString m_title;
    int m_icon = 0;
    QString m_text;
    bool m_pointsUp = true;
    int m_stemX = 0; // x of the pointer's tip inside the window
};
