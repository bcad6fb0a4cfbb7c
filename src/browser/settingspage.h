#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QVBoxLayout;
struct ToolsOptions;

// One page of the settings window: it shows its options from the row and puts the user's choices
// back into it.
class SettingsPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsPage)
public:
    SettingsPage(const QString &heading, QWidget *parent);
    virtual void load(const ToolsOptions &) {}
    virtual void store(ToolsOptions &) const {}

protected:
    QVBoxLayout *body() const { return m_body; }
    QLabel *addText(const QString &text);
    QCheckBox *addCheckBox(const QString &text, const QString &objectName);

private:
    QVBoxLayout *m_body = nullptr;
};
