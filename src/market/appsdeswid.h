#pragma once
// The full-screen window in which a series is shown. The module browsers (and the gallery)
// create it with their module id and a mode (0: the children's page, else the normal page)
// and call openApp() with the series' detail link. It owns the series data service, plays or
// opens the links the page hands it through the shared content-action facade, offers a retry
// when loading fails and closes on its close button, Escape and the Close key once nothing
// it started is busy.

#include "appsdatamagager.h"
#include "mcontentactions.h"
#include "mmessagedialog.h"

#include <QPointer>
#include <QWidget>

class AppsDetailAbs;
class MCButton;

class AppsDesWid : public QWidget
{
    Q_OBJECT
public:
    AppsDesWid(int moduleId, int mode, QWidget *parent = nullptr);
    ~AppsDesWid() override;

    void openApp(const QString &detailLink, const QString &id);

    // For the gallery and tests.
    AppsDetailAbs *page() const { return m_page; }
    AppsDataMagager *dataManager() const { return m_service; }
    MMessageDialog *failureDialog() const { return m_failDialog; }
    MCButton *closeButton() const { return m_close; }
    int moduleId() const { return m_moduleId; }
    int mode() const { return m_mode; }

public slots:
    void waitClose();

private slots:
    void bufferExe_slots();
    void downDataFail_slots();
    void messageDalog_slots(int type);
    void openLink_slots(const QString &url);
    void operator_slots(const QString &type, const QString &data);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    int m_moduleId;
    int m_mode;
    AppsDetailAbs *m_page;
    QPointer<AppsDataMagager> m_service;
    QPointer<MContentActions> m_facade;
    QPointer<MMessageDialog> m_failDialog;
    MCButton *m_close;
    bool m_loading = false;
    bool m_closeAsked = false;
    bool m_closing = false;
};
