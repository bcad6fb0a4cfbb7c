/*
 * Opens a self-deleting, modeless information box and arms a timer to close it. The box is the
 * timer's context, so a box destroyed before the timeout is not closed again.
 */
#include "timedpopup.h"

#include <QMessageBox>
#include <QTimer>

QMessageBox *ShowTimedPopup(QWidget *parent, const QString &text, const QString &title, int ms)
{
    auto *box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("timedPopup"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    QTimer::singleShot(ms, box, &QWidget::close);
    box->show();
    return box;
}
