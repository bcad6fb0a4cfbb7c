/*
 * Base widget for each settings page: a vertical layout topped by a styled heading. Subclasses
 * append labels and check boxes under it, in call order, and override `load` and `store`, which do
 * nothing here.
 */
#include "settingspage.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

SettingsPage::SettingsPage(const QString &heading, QWidget *parent) : QWidget(parent), m_body(new QVBoxLayout(this))
{
    m_body->setContentsMargins(16, 12, 16, 12);
    m_body->setSpacing(10);
    auto *title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("Heading"));
    title->setStyleSheet(QStringLiteral("color: rgb(59,89,153); font-size: 12pt; font-weight: bold;"));
    m_body->addWidget(title);
}

QLabel *SettingsPage::addText(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    // Plain text, so any markup-like characters in the string are shown exactly as given rather
    // than read as rich text.
    label->setTextFormat(Qt::PlainText);
    m_body->addWidget(label);
    return label;
}

QCheckBox *SettingsPage::addCheckBox(const QString &text, const QString &objectName)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(objectName);
    m_body->addWidget(box);
    return box;
}
