// The collage program: reads data.xml from its own folder (or the one named with --data) and shows
// the album's photos as one collage the user can save as a picture. --save <file> writes the
// collage once every photo has arrived and ends (for scripts and tests); what was left out of the
// file is then said on the error output.
#include "collagedocument.h"
#include "collagewindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kivra Collage"));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The data.xml to read."),
                                  QStringLiteral("file"));
    const QCommandLineOption save(QStringLiteral("save"), QStringLiteral("Write the collage to this picture and end."),
                                  QStringLiteral("file"));
    parser.addOptions({data, save});
    parser.process(app);

    const QString path = parser.isSet(data)
                             ? parser.value(data)
                             : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data.xml"));
    CollageDocument document;
    QString error;
    if (!CollageDocument::read(path, &document, &error)) {
        if (parser.isSet(save)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        QMessageBox::critical(nullptr, QStringLiteral("Collage"), error);
        return 1;
    }
    CollageWindow window(document);
    if (parser.isSet(save)) {
        for (const QString &notice : document.notices())
            std::fprintf(stderr, "%s\n", qPrintable(notice));
        const QString target = parser.value(save);
        QObject::connect(&window, &CollageWindow::finished, &window, [&window, target] { window.saveTo(target); });
        QObject::connect(&window, &CollageWindow::saved, &app, [](bool ok, const QString &why) {
            if (!ok)
                std::fprintf(stderr, "%s\n", qPrintable(why));
            QApplication::exit(ok ? 0 : 1);
        });
    } else {
        window.show();
    }
    window.start();
    return QApplication::exec();
}
