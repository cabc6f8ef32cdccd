// The module browsers of the learning tiles, each opened full screen the first time its page is
// shown (so only the chosen one talks to the services). They use the services of the
// installation (services.ini or TARVEL_SERVICES), for example the sample platform:
//   sample-platform --services /tmp/sample.ini &
//   TARVEL_SERVICES=/tmp/sample.ini gallery --page "Browser onlineeducation"

#include "demoart.h"
#include "galleryregistry.h"
#include "mcityclass.h"
#include "mglobal.h"
#include "msubmoduleflatstylewidget.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small status page that stays in the gallery while the browser itself is a window of its own.
// At most one browser is open per page, and m_browser tells whether it still exists.
class BrowserDemo : public QWidget
{
public:
    BrowserDemo(const QString &key, int module, bool city, QWidget *parent)
        : QWidget(parent), m_key(key), m_module(module), m_city(city)
    {
        auto *layout = new QVBoxLayout(this);
        m_status = new QLabel(QStringLiteral("The %1 browser (module %2) opens full screen.").arg(key).arg(module), this);
        auto *again = new QPushButton(QStringLiteral("Open again"), this);
        layout->addWidget(m_status);
        layout->addWidget(again);
        layout->addStretch();
        connect(again, &QPushButton::clicked, this, &BrowserDemo::open);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // A show event comes each time the gallery turns back to this page; the flag keeps later
        // ones from opening the browser again. After that only the button does.
        if (!m_opened) {
            m_opened = true;
            open();
        }
    }

private:
    void open()
    {
        // The QPointer becomes null when the browser is deleted, which is what lets "Open again"
        // work after a close.
        if (m_browser)
            return;
        // Theme path and user id are globals shared by the whole gallery, so they are filled in
        // only when empty. This and the language come before the browser is constructed, so that
        // its constructor already finds them set.
        if (g_themePath.isEmpty())
            g_themePath = QStringLiteral(":/");
        if (g_tarvelUid.isEmpty())
            g_tarvelUid = QStringLiteral("1001");
        DemoArt::speakChinese();
        MModuleBrowser *browser = nullptr;
        if (m_city)
            browser = new MCityClass(m_module, m_key, nullptr);
        else
            browser = new MSubmoduleFlatStyleWidget(m_module, m_key, nullptr);
        // Without a parent the browser is a separate window, and this page does not delete it;
        // that happens through closeSignal below.
        m_browser = browser;
        // The page plays the home screen's part here. The signal comes from the browser itself, so
        // deleteLater() waits until its code has returned; a plain delete would destroy the sender
        // in the middle of its own call. With this page as context, the connection ends when the
        // page goes.
        connect(browser, &MModuleBrowser::closeSignal, this, [this, browser](int code) {
            m_status->setText(QStringLiteral("closeSignal(%1): the home screen deletes the page").arg(code));
            browser->deleteLater();
        });
        browser->show();
        browser->raise();
    }

    QString m_key;
    int m_module;
    bool m_city;
    bool m_opened = false;
    QLabel *m_status;
    QPointer<MModuleBrowser> m_browser;
};

// These objects are constructed before main(), when there is no QApplication yet, so widgets may
// be created only inside the function. This is the one entry that passes true and so gets an
// MCityClass; the others get an MSubmoduleFlatStyleWidget.
GalleryPage onlineCourse(QStringLiteral("Browser onlinecourse"), [](QWidget *parent) {
    return new BrowserDemo(QStringLiteral("onlinecourse"), 738, true, parent);
});
GalleryPage onlineEducation(QStringLiteral("Browser onlineeducation"), [](QWidget *parent) {
    return new BrowserDemo(QStringLiteral("onlineeducation"), 4057, false, parent);
});
GalleryPage onlineTest(QStringLiteral("Browser onlinetest"), [](QWidget *parent) {
    return new BrowserDemo(QStringLiteral("onlinetest"), 616, false, parent);
});
GalleryPage navigation(QStringLiteral("Browser navigation"), [](QWidget *parent) {
    return new BrowserDemo(QStringLiteral("navigation"), 197, false, parent);
});
GalleryPage myCourse(QStringLiteral("Browser mycourse"), [](QWidget *parent) {
    return new BrowserDemo(QStringLiteral("mycourse"), 653, false, parent);
});
GalleryPage subscription(QStringLiteral("Browser subscription"), [](QWidget *parent) {
    return new BrowserDemo(QStringLiteral("subscription"), 654, false, parent);
});

} // namespace
