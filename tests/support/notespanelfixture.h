#pragma once
// The notes panel of one item (parent 200, pupil 1001) in a private working folder whose
// services are a loopback service that knows nothing. Header-only: for the test programs that
// link the notes library.

#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mnotesfatory.h"
#include "mnoteslistwid.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QPointer>
#include <QTest>

#include <memory>

struct NotesPanelFixture {
    std::unique_ptr<TestWorkDir> dir;
    std::unique_ptr<LoopbackService> loop;
    MNotesListWid *panel = nullptr;

    bool open()
    {
        MTimeouts::setCap(3000);
        dir.reset(new TestWorkDir);
        loop.reset(new LoopbackService);
        if (!loop->start() || !loop->writeServicesFile(dir->filePath("services.ini")))
            return false;
        MServiceConfig::reload();
        panel = new MNotesListWid;
        panel->resize(800, 600);
        panel->setUserInfo("1001", "zh", dir->filePath("myNotes"));
        panel->setApp("200", QString(), false);
        panel->clearList();
        return true;
    }

    // Deletes the panel, which hands its manager over; it goes once its worker has ended.
    bool close()
    {
        QPointer<MNotesFatory> manager = panel ? panel->manager() : nullptr;
        delete panel;
        panel = nullptr;
        const bool gone = QTest::qWaitFor([&] { return !manager; }, 10000);
        MDatabaseManager::releaseConnection();
        loop.reset();
        dir.reset();
        return gone;
    }
};
