#include "folderpicker.h"

#include <QFileDialog>

#include <optional>

namespace {
std::optional<QString> &nextAnswer()
{
    static std::optional<QString> answer;
    return answer;
}
} // namespace

void SetNextBrowseForFolderAnswer(const QString &folder)
{
    nextAnswer() = folder;
}

QString BrowseForFolder(QWidget *owner, const QString &prompt, const QString &startFolder)
{
    QString chosen;
    if (nextAnswer()) {
        chosen = *nextAnswer();
        nextAnswer().reset();
    } else {
        chosen = QFileDialog::getExistingDirectory(owner, prompt, startFolder, QFileDialog::ShowDirsOnly);
    }
    if (chosen.trimmed().isEmpty())
        return {};
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    return chosen;
}
