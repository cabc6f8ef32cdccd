// The notes screens over the services of the installation (services.ini or TARVEL_SERVICES),
// for example the sample platform, signed in as the sample pupil 1001:
//   sample-platform --services /tmp/sample.ini &
//   TARVEL_SERVICES=/tmp/sample.ini TARVEL_ASSUME_ONLINE=1 gallery --workdir /tmp/notes-demo --page "My Notes"
// "My Notes" is the whole screen; "Notes panel" is the notes of the cloud class's first
// package (3101), with its list, editor and voice player.

#include "demoart.h"
#include "galleryregistry.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mnoteslistwid.h"
#include "mynoteswidget.h"

#include <QPointer>
#include <QResizeEvent>

namespace {

// Builds its screen when first shown (the gallery makes every page at start) and keeps it at
// its own size.
class NotesHost : public QWidget
{
public:
    NotesHost(std::function<QWidget *(QWidget *)> create, QWidget *parent)
        : QWidget(parent)
        , m_create(std::move(create))
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (m_page)
            return;
        checkDatabase();
        g_tarvelUid = QStringLiteral("1001");   // other pages may have signed in someone else
        DemoArt::speakChinese();
        m_page = m_create(this);
        m_page->setGeometry(rect());
        m_page->show();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_page)
            m_page->setGeometry(rect());
    }

private:
    std::function<QWidget *(QWidget *)> m_create;
    QPointer<QWidget> m_page;
};

} // namespace

static GalleryPage myNotesPage("My Notes", [](QWidget *parent) {
    return new NotesHost([](QWidget *host) { return new MyNotesWidget(host); }, parent);
});

static GalleryPage notesPanelPage("Notes panel", [](QWidget *parent) {
    return new NotesHost([](QWidget *host) {
        auto *panel = new MNotesListWid(host);
        panel->setUserInfo(g_tarvelUid.value(), QStringLiteral("zh"), getDataRootPath() + QStringLiteral("/myNotes/"));
        panel->setApp(QStringLiteral("3101"), QString(), true);
        panel->clearList();
        panel->startLoading_slots();
        return panel;
    }, parent);
});
