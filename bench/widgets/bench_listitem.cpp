// List rows: pages of 20 MListItem rows (text, colour background) appended to a vertical list
// and painted, beside the same pages of plain QLabel rows in the same list type in the same
// run. Prints rows and pages per second for both and the time ratio MListItem / QLabel.

#include "mlistitem.h"
#include "mylistview_ver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>
#include <functional>

namespace {

const int kRowsPerPage = 20;
const int kPages = 50;
const int kRounds = 3;
const QSize kRow(1200, 60);

QWidget *listItemRow(int i)
{
    auto *row = new MListItem;
    row->setItemSize(kRow);
    row->setText(QStringLiteral("第 %1 课 Lesson %1").arg(i));
    row->setLineColor(QColor(220, 220, 220));
    return row;
}

QWidget *labelRow(int i)
{
    auto *row = new QLabel(QStringLiteral("第 %1 课 Lesson %1").arg(i));
    row->resize(kRow);
    row->setAutoFillBackground(true);
    return row;
}

// Milliseconds per page: kPages pages appended to a shown list, each page laid out and painted.
double msPerPage(const std::function<QWidget *(int)> &makeRow)
{
    MyListView_ver list;
    list.resize(1200, 720);
    list.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    for (int page = 0; page < kPages; ++page) {
        for (int i = 0; i < kRowsPerPage; ++i)
            list.addItem(makeRow(page * kRowsPerPage + i));
        QApplication::processEvents();
        list.repaint();
    }
    return clock.nsecsElapsed() / 1e6 / kPages;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    double ours = 1e9, labels = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        ours = qMin(ours, msPerPage(listItemRow));
        labels = qMin(labels, msPerPage(labelRow));
    }
    std::printf("%d pages of %d rows appended to MyListView_ver and painted (best of %d)\n", kPages,
                kRowsPerPage, kRounds);
    std::printf("  MListItem  %8.2f ms per page  %8.0f rows/s  %6.0f pages/s\n", ours,
                kRowsPerPage * 1000.0 / ours, 1000.0 / ours);
    std::printf("  QLabel     %8.2f ms per page  %8.0f rows/s  %6.0f pages/s\n", labels,
                kRowsPerPage * 1000.0 / labels, 1000.0 / labels);
    std::printf("\nratio time per page MListItem / QLabel: %.2f\n", ours / labels);
    return 0;
}
