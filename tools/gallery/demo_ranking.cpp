// Gallery pages of the online test's ranking, wrong questions and exam history on the sample
// platform (run with its services file): the month's ranking with hats, portraits and the
// pupil's own row (a tap on it opens the history), the wrong-question list in subject mode and
// for one course, and the history on its own. Each page fills the gallery's page area. The
// online-test browser of the gallery ("Browser onlinetest") opens the ranking and the wrong
// questions from its top bar, registered here as the client registers them.

#include "demoart.h"
#include "examhistorywid.h"
#include "galleryregistry.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mmodulebrowser.h"
#include "rankingwidget.h"
#include "wrongquestion.h"

#include <QDir>
#include <QTimer>

namespace {

void signInSamplePupil()
{
    checkDatabase();
    if (g_themePath.isEmpty())
        g_themePath = QStringLiteral(":/");
    DemoArt::speakChinese();
    if (g_tarvelUid.isEmpty() || g_tarvelUid.value() == QLatin1String("0"))
        g_tarvelUid = QStringLiteral("1001");
}

// Holds one page at its own size and starts its load once it has been laid out.
class Host : public QWidget
{
public:
    Host(QWidget *parent, std::function<QWidget *(QWidget *)> create, std::function<void(QWidget *)> load)
        : QWidget(parent)
    {
        m_page = create(this);
        m_load = std::move(load);
    }

protected:
    void showEvent(QShowEvent *) override
    {
        if (!m_load)
            return;
        signInSamplePupil();
        m_page->resize(size());
        QTimer::singleShot(100, this, [this, load = std::move(m_load)] { load(m_page); });
        m_load = nullptr;
    }

    void resizeEvent(QResizeEvent *) override { m_page->resize(size()); }

private:
    QWidget *m_page;
    std::function<void(QWidget *)> m_load;
};

struct TopPages {
    TopPages()
    {
        MModuleBrowser::registerTopPage(QStringLiteral("toprankWid"),
                                        [](QWidget *browser) -> QWidget * { return new RankingWidget(browser); });
        MModuleBrowser::registerTopPage(QStringLiteral("wrongQsWid"),
                                        [](QWidget *browser) -> QWidget * { return new WrongQuestion(false, browser); });
    }
} topPages;

GalleryPage ranking("Exam monthly ranking", [](QWidget *parent) {
    return new Host(
        parent, [](QWidget *host) { return new RankingWidget(host); },
        [](QWidget *page) {
            const QString dir = QDir::temp().filePath(QStringLiteral("tarvel-gallery-exam"));
            QDir().mkpath(dir);
            auto *r = static_cast<RankingWidget *>(page);
            r->setCacheDir(dir);
            r->loadData();
        });
});

GalleryPage wrongs("Exam wrong questions", [](QWidget *parent) {
    return new Host(
        parent, [](QWidget *host) { return new WrongQuestion(false, host); },
        [](QWidget *page) { static_cast<WrongQuestion *>(page)->loadData(QString()); });
});

GalleryPage courseWrongs("Exam wrong questions of a course", [](QWidget *parent) {
    return new Host(
        parent, [](QWidget *host) { return new WrongQuestion(true, host); },
        [](QWidget *page) { static_cast<WrongQuestion *>(page)->loadData(QStringLiteral("5001")); });
});

GalleryPage history("Exam history", [](QWidget *parent) {
    return new Host(
        parent, [](QWidget *host) { return new ExamHistoryWid(host); },
        [](QWidget *page) { static_cast<ExamHistoryWid *>(page)->setSubjectId(QStringLiteral("0")); });
});

} // namespace
