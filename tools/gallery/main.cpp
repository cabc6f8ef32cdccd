// The widget gallery: a list of demo pages on the left, the selected page on the right.
// Usage: gallery [--page NAME] [--workdir DIR]

#include "galleryregistry.h"
#include "mplatformplugin.h"
#include "mstartup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

QList<GalleryDemo> &galleryDemos()
{
    static QList<GalleryDemo> demos;
    return demos;
}

namespace {

// Keeps the screens that are built for the whole desktop (notices, prompts, pages of the
// design size) centred in the demo pane, so their middle shows however small the pane is.
class PaneFitter : public QObject
{
public:
    using QObject::QObject;

    void watch(QWidget *page)
    {
        page->installEventFilter(this);
        fit(page);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ChildAdded:
        case QEvent::LayoutRequest:
            if (auto *page = qobject_cast<QWidget *>(watched))
                QMetaObject::invokeMethod(this, [this, page = QPointer<QWidget>(page)] {
                    if (page)
                        fit(page);
                }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void fit(QWidget *page)
    {
        if (!page->isVisible())
            return;   // not laid out yet: its size says nothing
        const auto children = page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (child->isWindow())
                continue;
            // Screens of (nearly) the design size 1200 x 720 or the desktop's, larger than the pane.
            const bool screenSized = child->width() >= 960 || child->height() >= 600;
            const bool oversized = screenSized && (child->width() > page->width() || child->height() > page->height());
            if (!oversized && !child->property("galleryCentred").toBool())
                continue;
            child->setProperty("galleryCentred", true);
            child->move((page->width() - child->width()) / 2, (page->height() - child->height()) / 2);
        }
    }
};

// The gallery's size on a screen: the design size 1200 x 720 at most, and never more than
// nine tenths of the screen's free area.
QRect galleryGeometry(const QScreen *screen)
{
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    QSize size(1200, 720);
    size = size.boundedTo(QSize(free.width() * 9 / 10, free.height() * 9 / 10));
    QRect r(QPoint(0, 0), size);
    r.moveCenter(free.center());
    return r;
}

} // namespace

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

    // The screens speak the client's language (see getLanguage: platform.ini or the system's).
    if (MPlatformPlugin::isChinese(MPlatformPlugin::getInstance()->getLanguage()))
        MStartup::installTranslator(&app);
    MStartup::setApplicationFont();

    QList<GalleryDemo> demos = galleryDemos();
    std::sort(demos.begin(), demos.end(),
              [](const GalleryDemo &a, const GalleryDemo &b) { return a.name < b.name; });

    QWidget window;
    window.setWindowTitle("Widget gallery");
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto *list = new QListWidget(&window);
    list->setFixedWidth(160);
    auto *stack = new QStackedWidget(&window);
    // The pages are made for the desktop: they never make the window outgrow the screen.
    stack->setMinimumSize(1, 1);
    layout->addWidget(list);
    layout->addWidget(stack, 1);
    auto *fitter = new PaneFitter(&window);
    for (const GalleryDemo &demo : demos) {
        list->addItem(demo.name);
        QWidget *page = demo.create(stack);
        page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        page->setMinimumSize(1, 1);
        stack->addWidget(page);
        fitter->watch(page);
    }
    window.setGeometry(galleryGeometry(QGuiApplication::primaryScreen()));
    QObject::connect(list, &QListWidget::currentRowChanged, stack, &QStackedWidget::setCurrentIndex);
    int first = 0;
    for (int i = 0; i < demos.size(); ++i)
        if (demos.at(i).name == parser.value(pageOption))
            first = i;
    list->setCurrentRow(first);
    window.show();
    return app.exec();
}
