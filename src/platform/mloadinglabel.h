#pragma once
// The platform tool kit's busy spinner: a label that turns through six pictures
// (":/platformplugin/image/loading0.png" .. "loading5.png"), one turn every 600 ms, between
// startLoading() and stopLoading(). Pages put it over content that is still loading.

#include <QLabel>

class QTimeLine;

namespace TarvelTools {

class MLoadingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MLoadingLabel(QWidget *parent = nullptr);

    static QString framePath(int frame);
    bool isLoading() const;
    int currentFrame() const { return m_frame; }

public slots:
    void startLoading();
    void stopLoading();
    void changePix(int frame);

private:
    QTimeLine *m_timeLine = nullptr;
    int m_frame = -1;
};

} // namespace TarvelTools
