#pragma once
// The surroundings of the practice screens in tests: a fresh installation on the loopback
// service with the sample pupil signed in, the recording content facade, a shown window of
// the design size and a practice data service (model 616, package 42) living in it.
// Header-only; only tests that link tarvel_exam use it. The window goes first when the
// environment goes, then the facade, then the service.

#include "contentactionsdouble.h"
#include "practicedatamag.h"
#include "serviceenvironment.h"

#include <QWidget>

class PracticeEnvironment
{
public:
    PracticeEnvironment()
        : env(QStringLiteral("7"), QStringLiteral("open-1"))
    {
        window.resize(1200, 720);
        window.show();
        service = new PracticeDataMag(616, &window);
        service->setAppId(42);
    }
    PracticeEnvironment(const PracticeEnvironment &) = delete;
    PracticeEnvironment &operator=(const PracticeEnvironment &) = delete;

    // The plan list address of package 42.
    QString packageUrl() const { return env.service.baseUrl() + QStringLiteral("/exam/plan/planlist/42.json"); }

    ServiceEnvironment env;
    ContentActionsDouble facade;
    QWidget window;
    PracticeDataMag *service = nullptr;
};
