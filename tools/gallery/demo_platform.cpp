/*
 * Builds one page with three busy spinners, which start as soon as the page is made, and two
 * buttons that ask the shared MPlatformPlugin instance for its progress dialog or its toast. Both
 * click handlers use the page as context, so they are disconnected when it is destroyed.
 */
#include "galleryregistry.h"

#include "mloadinglabel.h"
#include "mplatformplugin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The platform's busy spinner at three sizes, and buttons for its progress dialog and toast.
static GalleryPage platform("Platform spinner", [](QWidget *parent) {
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    for (int size : {32, 64, 100}) {
        auto *spinner = new TarvelTools::MLoadingLabel(page);
        spinner->setObjectName(QStringLiteral("loadinglabel"));
        spinner->setStyleSheet(QStringLiteral("background-color:transparent;"));
        spinner->setFixedSize(size, size);
        spinner->startLoading();
        row->addWidget(spinner);
    }
    // Keeps the spinners together at the left edge instead of spreading them over the row.
    row->addStretch();
    layout->addLayout(row);
    auto *dialogButton = new QPushButton(QStringLiteral("Show the progress dialog (Escape dismisses it)"), page);
    QObject::connect(dialogButton, &QPushButton::clicked, page, [page] {
        // The page is passed along with the text, which is why this handler captures it and the
        // toast's does not.
        MPlatformPlugin::getInstance()->showProgressDialog(QString::fromUtf8("正在加载，请稍候…"), page);
    });
    auto *toastButton = new QPushButton(QStringLiteral("Show a toast"), page);
    QObject::connect(toastButton, &QPushButton::clicked, page, [] {
        MPlatformPlugin::getInstance()->toast(QString::fromUtf8("已加入收藏"), 0);
    });
    layout->addWidget(dialogButton);
    layout->addWidget(toastButton);
    layout->addStretch();
    return page;
});
