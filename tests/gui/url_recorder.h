#pragma once
// Test helper: a receiver for QDesktopServices::setUrlHandler that records the addresses it is
// asked to open instead of opening them.

#include <QObject>
#include <QUrl>

#include <vector>

class UrlRecorder : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> opened;

public slots:
    void Open(const QUrl& url);
};
