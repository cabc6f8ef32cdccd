// Gallery pages of the practice plan lists on the sample platform's plan packages: the
// children's list (no opener of the client makes one yet), the adult list, and the adult
// list on its comments tab. Needs a services file (the sample platform); without one the
// page says so.

#include "galleryregistry.h"
#include "mglobal.h"
#include "mplatformplugin.h"
#include "mserviceconfig.h"
#include "mslidepage.h"
#include "practicelistcommon.h"
#include "practicewid.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

class PracticeListDemo : public QWidget
{
public:
    PracticeListDemo(QWidget *parent, int adult, int package, bool comments)
        : QWidget(parent)
        , m_adult(adult)
        , m_package(package)
        , m_comments(comments)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (m_started)
            return;
        m_started = true;
        QTimer::singleShot(100, this, [this] { start(); });
    }

private:
    void start()
    {
        if (!MServiceConfig::isConfigured()) {
            auto *note = new QLabel(QStringLiteral("No services configured: start tools/sample-platform and pass --workdir."), this);
            note->setGeometry(24, 24, width() - 48, 32);
            note->show();
            return;
        }
        // Other pages switch the gallery to Chinese when they open; these pages follow the
        // installation's language, so both looks can be seen.
        if (!MPlatformPlugin::isChinese(MPlatformPlugin::getInstance()->getLanguage()) && g_translator)
            QCoreApplication::removeTranslator(g_translator);
        if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
            g_tarvelUid = QStringLiteral("10086");
        if (g_tarvelOpenid.isEmpty())
            g_tarvelOpenid = QStringLiteral("gallery-openid");
        auto *page = new PracticeWid(m_adult, 616, true, this);
        page->show();
        page->setAppDescription(m_package == 7101 ? QStringLiteral("口算天天练（免费）") : QStringLiteral("应用题闯关"), QString());
        page->gotoAppdes(MServiceConfig::url(MServiceConfig::Exam, QStringLiteral("plan/planlist/%1.json").arg(m_package)),
                         m_package);
        if (!m_comments)
            return;
        QTimer::singleShot(1500, page, [page] {
            auto *list = qobject_cast<PracticeListCommon *>(page->planList());
            if (list && list->tabStrip() && list->tabStrip()->buttons().size() > 1)
                list->tabStrip()->buttons().at(1)->click();
        });
    }

    int m_adult;
    int m_package;
    bool m_comments;
    bool m_started = false;
};

GalleryPage kids("Children's plan list", [](QWidget *parent) { return new PracticeListDemo(parent, 0, 7101, false); });
GalleryPage adult("Practice plan list", [](QWidget *parent) { return new PracticeListDemo(parent, 1, 7101, false); });
GalleryPage comments("Practice plan comments", [](QWidget *parent) { return new PracticeListDemo(parent, 1, 7101, true); });

} // namespace
