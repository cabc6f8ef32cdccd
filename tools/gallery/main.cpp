// The widget gallery: a list of demo pages on the left, the selected page on the right.
// Usage: gallery [--page NAME] [--workdir DIR]

#include "galleryregistry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

QList<GalleryDemo> &galleryDemos()
{
    static QList<GalleryDemo> demos;
    return demos;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption pageOption("page", "Show this page first.", "name");
    QCommandLineOption workdirOption("workdir", "Working folder.", "dir");
    parser.addOption(pageOption);
    parser.addOption(workdirOption);
    parser.process(app);
    if (parser.isSet(workdirOption)) {
        QDir().mkpath(parser.value(workdirOption));
        QDir::setCurrent(parser.value(workdirOption));
    }

    QList<GalleryDemo> demos = galleryDemos();
    std::sort(demos.begin(), demos.end(),
              [](const GalleryDemo &a, const GalleryDemo &b) { return a.name < b.name; });

    QWidget window;
    window.setWindowTitle("Widget gallery");
    window.resize(1200, 720);
    auto *layout = new QHBoxLayout(&window);
    auto *list = new QListWidget(&window);
    list->setFixedWidth(200);
    auto *stack = new QStackedWidget(&window);
    layout->addWidget(list);
    layout->addWidget(stack, 1);
    for (const GalleryDemo &demo : demos) {
        list->addItem(demo.name);
        stack->addWidget(demo.create(stack));
    }
    QObject::connect(list, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
    int first = 0;
    for (int i = 0; i < demos.size(); ++i)
        if (demos.at(i).name == parser.value(pageOption))
            first = i;
    list->setCurrentRow(first);
    window.show();
    return app.exec();
}
